#pragma once

#include <osp/Base.h>
#include <osp/Locales.h>

// Converts numbers between values and digit texts of bases 2 to 36 and works on their bits.
class BaseConverter
{
public:
    enum BooleanOeration : int
    {
        BO_AND = 0,
        BO_OR = 1,
        BO_XOR = 2,
        BO_NOR = 3,
        BO_NOT = 4,
        BO_NAND = 5
    };

    enum Complement : int
    {
        Complement_R_MINUS_ONEs = 0,
        Complement_Rs = 1
    };

    virtual ~BaseConverter();

    // Every operation does nothing when Error is not empty on entry: checks give false,
    // values NaN and texts "".

    // S is a number text of the base: an optional leading sign, at most one point and digits
    // below the base (letters in either case). The empty text is accepted.
    static bool IsAccepted(const Osp::Base::String& S, int base, Osp::Base::String& Error);
    // Additionally the value fits a word of WordSize bits (1 to 64).
    static bool IsAccepted(const Osp::Base::String& S, int base, int WordSize, Osp::Base::String& Error);

    // The value of a digit text; NaN when it is not accepted or has no finite double value.
    static double To_Base_10(const Osp::Base::String& S, int base, Osp::Base::String& Error);
    // The value of a digit text read as a two's-complement word of WordSize bits.
    static double To_Base_10(const Osp::Base::String& S, int base, int WordSize, Osp::Base::String& Error);

    // A value as a digit text, with a repeating fraction in parentheses or one cut off after
    // 16 digits by "....".
    static Osp::Base::String From_Base_10_To_TergetBase(double value, int base,
                                                        Osp::Locales::NumberFormatter* pN,
                                                        Osp::Base::String& Error);
    // The same, negative values as their two's complement in a word of WordSize bits.
    static Osp::Base::String From_Base_10_To_TergetBase(double value, int base, int WordSize,
                                                        Osp::Locales::NumberFormatter* pN,
                                                        Osp::Base::String& Error);

    // A bitwise operation (a BooleanOeration code) on binary digit texts of at most WordSize
    // significant digits.
    static Osp::Base::String DoBooleanOperation(int op, const Osp::Base::String& A,
                                                const Osp::Base::String& B, int WordSize,
                                                Osp::Base::String& Error);

    // The radix or diminished radix complement (a Complement code) of a non-negative digit text.
    static Osp::Base::String Get_Complement(int kind, const Osp::Base::String& S, int base,
                                            Osp::Locales::NumberFormatter* pN, Osp::Base::String& Error);

    // The two's-complement form of -S in a word of WordSize bits (base 10: S with its sign flipped).
    static Osp::Base::String Get_Nagative(const Osp::Base::String& S, int base, int WordSize,
                                          Osp::Locales::NumberFormatter* pN, Osp::Base::String& Error);
};
