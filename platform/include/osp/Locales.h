// Locale services: number formatting for the device's locale.
#pragma once

#include <osp/Base.h>

namespace Osp
{
namespace Locales
{

// Writes doubles as plain decimal text: "." as the point, a leading "-", no exponent, rounded
// half to even on the exact binary value to the maximum number of fraction digits, trailing
// zeros dropped down to the minimum number, grouping with "," when enabled.
class NumberFormatter
{
public:
    // A formatter for the device's default locale, or null with the last result set.
    static NumberFormatter* CreateNumberFormatterN();

    void SetMaxFractionDigits(int digits);
    void SetMinFractionDigits(int digits);
    void SetGroupingUsed(bool used) { groupingUsed_ = used; }
    int GetMaxFractionDigits() const { return maxFractionDigits_; }
    int GetMinFractionDigits() const { return minFractionDigits_; }
    bool IsGroupingUsed() const { return groupingUsed_; }

    // "NaN" and "Infinity"/"-Infinity" for the special values.
    result Format(double number, Osp::Base::String& text) const;

private:
    NumberFormatter() = default;
    int maxFractionDigits_ = 3;
    int minFractionDigits_ = 0;
    bool groupingUsed_ = true;
};

} // namespace Locales
} // namespace Osp
