#pragma once

#include <osp/Base.h>
#include <osp/Locales.h>

// Turns doubles into the calculator's number texts and splits and searches texts.
class iString
{
public:
    enum ViewFormat
    {
        ViewFormat_NORMAL = 0,
        ViewFormat_SCIENTIFIC = 1,
        ViewFormat_ENGINEERING = 2
    };

    // The text shown for Value in the view format VF (a ViewFormat code) with at most
    // NoOfDecimalDigits fraction digits; "" for an unknown format code or a missing formatter.
    // The digits are those of Value's 15-significant-digit decimal form, rounded half to even.
    Osp::Base::String Get_ValueInViewFormat(Osp::Locales::NumberFormatter* pN, double Value,
                                            int NoOfDecimalDigits, int VF) const;
    // Canonical form of a number text: upper case, no trailing fraction zeros, " E" before an exponent.
    Osp::Base::String Val(const Osp::Base::String& Value) const;
    // The parts between occurrences of the separator; the caller deletes the list.
    Osp::Base::Collection::ArrayListT<Osp::Base::String>*
    SplitsN(const Osp::Base::String& StringInWhichToSearch, mchar CharToBeSearched) const;
    Osp::Base::Collection::ArrayListT<Osp::Base::String>*
    SplitsN(const Osp::Base::String& StringInWhichToSearch,
            const Osp::Base::String& StringToBeSearched) const;
    bool ContainsInVariable(const Osp::Base::String& StringInWhichToSearch,
                            const Osp::Base::String& StringToBeSearched) const;
    bool ContainsInArray(const Osp::Base::String StringInWhichToSearch[],
                         const Osp::Base::String& StringToBeSearched, int NoOfElementsInArray) const;

private:
    Osp::Base::String Fixed(Osp::Locales::NumberFormatter* pN, double Value, int FractionDigits) const;
    Osp::Base::String NormalText(Osp::Locales::NumberFormatter* pN, double Value, int Digits) const;
    Osp::Base::String ScientificText(Osp::Locales::NumberFormatter* pN, double Value, int Digits) const;
    Osp::Base::String EngineeringText(Osp::Locales::NumberFormatter* pN, double Value, int Digits) const;
};
