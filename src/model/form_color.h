#pragma once
// Colour schemes for plain blocks: up to three texture names (without the
// "textures/" folder). A game uses bagFormColor[GameConfig::PLAYS % 3].

#include <string>
#include <vector>

class FORM_COLOR {
public:
    // Registers the scheme and gives it the next id; empty names are skipped.
    FORM_COLOR(const std::string& first, const std::string& second, const std::string& third);
    // Copies register nothing.
    FORM_COLOR(const FORM_COLOR& other) = default;
    FORM_COLOR& operator=(const FORM_COLOR& other) = default;

    std::vector<std::string> names;
    int id;

    static std::vector<FORM_COLOR*> bagFormColor;  // FORM_1, FORM_2, FORM_3
    static FORM_COLOR FORM_1, FORM_2, FORM_3;
};
