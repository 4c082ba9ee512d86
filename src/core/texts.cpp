/*
 * Holds the two fixed text tables, checks them for gaps at compile time, and picks one by the
 * user's first preferred language. The tables are filled by position, so each string's index must
 * match its Text enumerator. A table given fewer strings than text_count gets empty trailing
 * elements, which complete() turns into a build failure. choose_texts goes through
 * choose_language, so the two always agree.
 */
#include "core/texts.hpp"

#include "text/ascii.hpp"

namespace lv {

namespace {

// Texts 7 and 10 quote text 6 of the same language: change them together.
constexpr TextTable english{{
    "Open Lumiveta",
    "Attendance",
    "Add expense",
    "Scan business card",
    "Change company",
    "Start at login",
    "Quit Lumiveta",
    "Lumiveta keeps running in the background so notifications keep arriving. To quit, choose "
    "\"Quit Lumiveta\" from its icon menu.",
    "Saved to your Downloads folder",
    "The download could not be completed",
    "Lumiveta keeps running in the background so notifications keep arriving. To open it "
    "again, start Lumiveta; its launcher menu (a right click) has the shortcuts, \"Change "
    "company\" and \"Quit Lumiveta\", and the desktop's start-up settings list it for start "
    "at login.",
    "Find in page",
    "No match",
    "1 match",
    "{} matches",
    "More than {} matches",
    "Previous match (Shift+Enter)",
    "Next match (Enter)",
    "Close (Escape)",
    "Open",
    "Lumiveta: company notifications",
    "Lumiveta menu: open the window, shortcuts, start at login, quit",
    "Permission request",
    "Allow",
    "Don't allow",
    "{host} wants to use your microphone.",
    "{host} wants to use your camera.",
    "{host} wants to use your camera and microphone.",
    "{host} wants to see your screen.",
    "{host} wants to know your location.",
    "{host} wants to show you notifications.",
    "{host} wants to read what you copied to the clipboard.",
    "{host} wants to know the names of your cameras and microphones.",
    "{host} wants to play protected media.",
    "{host} wants to hide and take over the mouse pointer.",
    "{host} wants to use its data while inside another site.",
    "{host} wants to install media plugins.",
}};

// Follows the English table entry for entry. The "{}" and "{host}" placeholders appear unchanged,
// while the words around them move, as in "{} eşleşmeden fazla".
constexpr TextTable turkish{{
    "Lumiveta'yı aç",
    "Mesai",
    "Masraf ekle",
    "Kartvizit tara",
    "Şirketi değiştir",
    "Oturum açılınca başlat",
    "Lumiveta'dan çık",
    "Lumiveta arka planda çalışmaya devam ediyor; bildirimler gelmeye devam eder. Kapatmak "
    "için simgesinin menüsünden \"Lumiveta'dan çık\"ı seçin.",
    "İndirilenler klasörüne kaydedildi",
    "İndirme tamamlanamadı",
    "Lumiveta arka planda çalışmaya devam ediyor; bildirimler gelmeye devam eder. Yeniden "
    "açmak için Lumiveta'yı başlatın; başlatıcı menüsünde (sağ tık) kısayollar, \"Şirketi "
    "değiştir\" ve \"Lumiveta'dan çık\" vardır; oturum açılınca başlatma masaüstünün başlangıç "
    "ayarlarında listelenir.",
    "Sayfada bul",
    "Eşleşme yok",
    "1 eşleşme",
    "{} eşleşme",
    "{} eşleşmeden fazla",
    "Önceki eşleşme (Shift+Enter)",
    "Sonraki eşleşme (Enter)",
    "Kapat (Esc)",
    "Aç",
    "Lumiveta: şirket bildirimleri",
    "Lumiveta menüsü: pencereyi aç, kısayollar, oturum açılınca başlat, çık",
    "İzin isteği",
    "İzin ver",
    "İzin verme",
    "{host} mikrofonunuzu kullanmak istiyor.",
    "{host} kameranızı kullanmak istiyor.",
    "{host} kameranızı ve mikrofonunuzu kullanmak istiyor.",
    "{host} ekranınızı görmek istiyor.",
    "{host} konumunuzu öğrenmek istiyor.",
    "{host} size bildirim göstermek istiyor.",
    "{host} panoya kopyaladıklarınızı okumak istiyor.",
    "{host} kameralarınızın ve mikrofonlarınızın adlarını öğrenmek istiyor.",
    "{host} korumalı medya oynatmak istiyor.",
    "{host} fare işaretçisini gizleyip denetimine almak istiyor.",
    "{host} başka bir sitenin içindeyken kendi verilerini kullanmak istiyor.",
    "{host} medya eklentileri kurmak istiyor.",
}};

// A table with a text missing would show an empty menu entry.
constexpr bool complete(const TextTable& table) {
    // Evaluated at compile time: any element the initializer list did not reach is an empty
    // string_view and fails the static_assert below.
    for (const std::string_view text : table.texts) {
        if (text.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(complete(english) && complete(turkish));

} // namespace

// Copies of the constexpr tables with external linkage, which the header's extern declarations
// refer to.
const TextTable english_texts = english;
const TextTable turkish_texts = turkish;

Language choose_language(std::optional<std::string_view> first_language) {
    // Only the first two letters are checked, in any case, so "tr-TR" and "TR" give Turkish; no
    // language at all gives English.
    return first_language && text::ascii_istarts_with(*first_language, "tr") ? Language::turkish
                                                                             : Language::english;
}

const TextTable& choose_texts(std::optional<std::string_view> first_language) {
    // Returns a reference to a namespace-scope table, which stays valid for the whole run.
    return choose_language(first_language) == Language::turkish ? turkish_texts : english_texts;
}

} // namespace lv
