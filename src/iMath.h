#pragma once

#include <cstdint>
#include <osp/Base.h>

// Computes the engine's scientific functions and checks number texts.
class iMath
{
public:
    // Shows how far a long computation has come; the screens adapt their progress control to it.
    class ProgressIndicator
    {
    public:
        virtual ~ProgressIndicator() = default;
        virtual void SetRange(int minValue, int maxValue) = 0;
        virtual void SetValue(int value) = 0;
        virtual void Redraw() = 0;
    };

    iMath();

    // Gamma function; x is reduced in place and ends as the reduced argument.
    double Gamma(double& x) const;
    // Stirling's formula for Gamma(X), X > 33.
    double GammaStirF(double X) const;

    // Result := num!; returns "" or "Invalid Input!" (also kept in Msg).
    Osp::Base::String Get_Factorial(double num, double& Result);
    // Combinations and permutations, exact while they fit 53 bits and correctly rounded nearly always
    // beyond; +infinity past the double range. "Invalid Input!" for n < r or a negative argument.
    Osp::Base::String Get_nCr(int n, int r, double& Result);
    Osp::Base::String Get_nPr(int n, int r, double& Result);
    // Writes value! into text, as mantissa and exponent when it exceeds the double range.
    Osp::Base::String Get_BigFactorial(double value, Osp::Base::String& text, ProgressIndicator& progress);

    // The real cube root, correctly rounded (so exact for every cube of a double).
    double Get_CubeRoot(double x) const;
    // The b-th root of a; a negative a has one only for an odd whole b, else NaN.
    double Get_Root(double a, double b) const;

    double Do_DegreeToRadian(const double& deg) const;
    double Do_RadianToGrade(const double& rad) const;
    double Do_GradeToDegree(const double& grd) const;

    double Get_SIN(double AngleInRadian) const;
    double Get_COS(double AngleInRadian) const;
    double Get_TAN(double AngleInRadian) const;

    bool IsDecimal(double D) const;
    std::uint32_t Get_GCD(std::uint32_t n1, std::uint32_t n2) const;
    std::uint32_t Get_LCM(std::uint32_t n1, std::uint32_t n2) const;
    double Hypot(double a, double b) const;
    double Max(double a, double b) const;
    double Min(double a, double b) const;
    // a - floor(a / b) * b: the remainder with the sign of b.
    double Reminder(double a, double b) const;

    // Whether the text is a well-formed decimal number; on false the reason is put into Error.
    bool IsDecimalNumber(const Osp::Base::String& ValueToCheck, Osp::Base::String& Error) const;
    // Whether the platform reads the text as a double.
    bool IsNumber(const Osp::Base::String& ValueToCheck) const;
    // Whether every character is '0' or '1'.
    bool IsBooleanNumber(const Osp::Base::String& s) const;

    // Message of the last factorial, combination or permutation call; "" when it succeeded.
    Osp::Base::String Msg;

private:
    // Whether n objects can be arranged r at a time; false with the reason in Msg.
    bool IsArrangementValid(int n, int r);
};
