// The game's number formats: fixed decimals with a '.' separator, the money readout with
// banker's rounding, and the "K" and "M" units for money and prices.
#pragma once

#include <string>

// `value` with `decimals` digits after the point ("F" is 2, "F1" is 1).
std::string FormatFixed(double value, int decimals);
// The money readout: "1.50K", "2.00M", or a whole number rounded half to even.
std::string FormatMoney(double money);
// A price: "1.50K", "2.00M", or the price with one decimal.
std::string FormatPrice(double price);
