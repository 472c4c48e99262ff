// LV2 symbols are C identifiers: [A-Za-z_][A-Za-z0-9_]*.
#include "formats/lv2/PortSymbol.h"

namespace {

// Turns a parameter name into an LV2 symbol, comparing ASCII ranges directly so that the locale
// has no say.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string portSymbol(const std::string& name) {
    // "2nd Osc" becomes "_2nd_Osc", and an empty name becomes "_".
    std::string symbol(name.empty() || isDigit(name[0]) ? 1 : 0, '_');
    for (char c : name) symbol += isLetter(c) || isDigit(c) || c == '_' ? c : '_';
    return symbol;
}
