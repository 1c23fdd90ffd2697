#pragma once

// The requests that screens and widgets post to the application as user events; the application
// object exposes them as its own RequestID.
struct ApplicationRequests
{
    enum RequestID
    {
        RD_Show_FormMain = 0,
        RD_Show_FormSettings = 1,
        RD_Delete_Forms = 2,
        RD_Recreate_SpecialOperator = 3,
        RD_Create_MatrixOperand = 4,
        RD_ClearExpression = 5,
        RD_Refresh_CalculatorLED = 6,
        RD_Close_Application = 7,
        RD_BackTo_ScientificCalculator = 8,
        RD_BackTo_BooleanCalculator = 9,
        RD_BackTo_ComplexCalculator = 10,
        RD_BackTo_MatrixCalculator = 11,
        RD_BackTo_GraphCalculator = 12,
        RD_BackTo_StatisticsCalculator = 13,
        RD_PrintArray = 14
    };
};
