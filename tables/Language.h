#pragma once

#include <optional>
#include <string>

#include "tables/TableMap.h"

// One text of the game in fifteen languages. `id` is the row id; `ID` is the Indonesian text.
struct Class_Language {
    double id = 0;
    std::string CN;  // simplified Chinese
    std::string TW;  // traditional Chinese
    std::string EN;
    std::string VN;  // Vietnamese
    std::string ID;  // Indonesian
    std::string TH;  // Thai (in the table, though no language choice offers it)
    std::string IT;
    std::string RU;
    std::string DE;
    std::string ES;
    std::string PT;
    std::string FR;
    std::string JP;
    std::string KR;
    std::string TR;
};

// Every text the game shows: 111 rows, ids 1 to 112 without 37, built on first use.
struct Language {
    Language() = delete;
    static TableMap<Class_Language>& list();
};

// The text of row `id` in the language `languageIndex`, numbered as LanguageType:
// 0 CN, 1 EN, 2 TW, 3 VN, 4 RU, 5 ES, 6 KR, 7 ID, 8 DE, 9 TH, 10 JP, 11 FR, 12 IT, 13 PT, 14 TR.
// - nullopt for an id the table lacks or an index outside 0..14; nothing is logged, so the
//   caller names the fault in its own log line and picks its fallback.
std::optional<std::string> LanguageText(int id, int languageIndex);
