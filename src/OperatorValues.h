#pragma once

#include "ElementCodes.h"
#include "iMath.h"

#include <osp/Base.h>

#include <cmath>
#include <limits>

// The value of every arithmetic operator of the engine, written once for evaluation and sampling.
// Each visitor receives the operator's function, so a caller applies it to one operand or runs it
// over a column of samples; an operator without a value of its own here gives NaN.
namespace OperatorValues
{

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// By BinaryOperators code; nCr, nPr and the Boolean operators have no value here.
template <typename Visit> decltype(auto) VisitBinary(const iMath& math, int BO, Visit&& visit)
{
    switch (BO)
    {
    case ElementCodes::BO_PLUS:
        return visit([](double a, double b) { return a + b; });
    case ElementCodes::BO_MINUS:
        return visit([](double a, double b) { return a - b; });
    case ElementCodes::BO_MULTIPLY:
        return visit([](double a, double b) { return a * b; });
    case ElementCodes::BO_DIVISION:
        return visit([](double a, double b) { return a / b; });
    case ElementCodes::BO_MOD:
        return visit([&math](double a, double b) { return math.Reminder(a, b); });
    case ElementCodes::BO_POW:
        return visit([](double a, double b) { return std::pow(a, b); });
    case ElementCodes::BO_ROOT:
        return visit([&math](double a, double b) { return math.Get_Root(a, b); });
    default:
        return visit([](double, double) { return NaN; });
    }
}

// By UnaryOperators code, trigonometric arguments and results in the angle unit of the engine calc;
// the percentage (which reads the expression around it) and the functions of the other calculator
// types have no value here. The factorial leaves its message in the engine's iM.Msg.
template <typename Engine, typename Visit>
decltype(auto) VisitFunction(Engine& calc, int UO, Osp::Base::String& Error, Visit&& visit)
{
    switch (UO)
    {
    case ElementCodes::UO_SQUERE:
        return visit([](double v) { return v * v; });
    case ElementCodes::UO_CUBE:
        return visit([](double v) { return std::pow(v, 3); });
    case ElementCodes::UO_SQUERE_ROOT:
        return visit([](double v) { return std::pow(v, 0.5); });
    case ElementCodes::UO_CUBE_ROOT:
        return visit([&calc](double v) { return calc.iM.Get_CubeRoot(v); });
    case ElementCodes::UO_LOG_10:
        return visit([](double v) { return std::log10(v); });
    case ElementCodes::UO_LOG_E:
        return visit([](double v) { return std::log(v); });
    case ElementCodes::UO_10POW:
        return visit([](double v) { return std::pow(10.0, v); });
    case ElementCodes::UO_ePOW:
        return visit([](double v) { return std::exp(v); });
    case ElementCodes::UO_FACTORIAL:
        return visit(
            [&calc](double v)
            {
                double result = NaN;
                calc.iM.Get_Factorial(v, result);
                return result;
            });
    case ElementCodes::UO_RECIPROCAL:
        return visit([](double v) { return 1 / v; });
    case ElementCodes::UO_SIN:
        return visit([&](double v) { return calc.iM.Get_SIN(calc.Get_TrigonometricRadian(v, Error)); });
    case ElementCodes::UO_COS:
        return visit([&](double v) { return calc.iM.Get_COS(calc.Get_TrigonometricRadian(v, Error)); });
    case ElementCodes::UO_TAN:
        return visit([&](double v) { return calc.iM.Get_TAN(calc.Get_TrigonometricRadian(v, Error)); });
    case ElementCodes::UO_SINH:
        return visit([](double v) { return std::sinh(v); });
    case ElementCodes::UO_COSH:
        return visit([](double v) { return std::cosh(v); });
    case ElementCodes::UO_TANH:
        return visit([](double v) { return std::tanh(v); });
    case ElementCodes::UO_ASIN:
        return visit([&](double v) { return calc.Get_CurrentAngleUnitFromRadian(std::asin(v), Error); });
    case ElementCodes::UO_ACOS:
        return visit([&](double v) { return calc.Get_CurrentAngleUnitFromRadian(std::acos(v), Error); });
    case ElementCodes::UO_ATAN:
        return visit([&](double v) { return calc.Get_CurrentAngleUnitFromRadian(std::atan(v), Error); });
    case ElementCodes::UO_ASINH:
        return visit([](double v) { return std::asinh(v); });
    case ElementCodes::UO_ACOSH:
        return visit([](double v) { return std::acosh(v); });
    case ElementCodes::UO_ATANH:
        return visit([](double v) { return std::atanh(v); });
    default:
        return visit([](double) { return NaN; });
    }
}

} // namespace OperatorValues
