#include "core/texts.hpp"

namespace lv {

// Text 7 quotes text 6 of the same language: change them together.
const TextTable english_texts{{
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
}};

const TextTable turkish_texts{{
    "Lumiveta'ı aç",
    "Mesai",
    "Masraf ekle",
    "Kartvizit tara",
    "Şirketi değiştir",
    "Oturum açılınca başlat",
    "Lumiveta'tan çık",
    "Lumiveta arka planda çalışmaya devam ediyor; bildirimler gelmeye devam eder. Kapatmak "
    "için simgesinin menüsünden \"Lumiveta'tan çık\"ı seçin.",
    "İndirilenler klasörüne kaydedildi",
    "İndirme tamamlanamadı",
}};

const TextTable& choose_texts(std::optional<std::string_view> first_language) {
    if (!first_language || first_language->size() < 2) {
        return english_texts;
    }
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    const std::string_view lang = *first_language;
    return lower(lang[0]) == 't' && lower(lang[1]) == 'r' ? turkish_texts : english_texts;
}

} // namespace lv
