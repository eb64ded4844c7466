// The character-set name table and its case-blind lookup.
#include "dulm/tw_charset.h"

#include <cstring>

namespace {

// clang-format off
const CharsetData kCharsets[] = {
    {"IBM037", 37}, {"cp037", 37}, {"ebcdic-cp-us", 37}, {"ebcdic-cp-ca", 37},
    {"ebcdic-cp-wt", 37}, {"ebcdic-cp-nl", 37}, {"csIBM037", 37}, {"PTCP154", 154},
    {"csPTCP154", 154}, {"PT154", 154}, {"CP154", 154}, {"Cyrillic-Asian", 154},
    {"x-EBCDIC-Arabic", 420}, {"IBM437", 437}, {"cp437", 437}, {"437", 437}, {"CodePage437", 437},
    {"csPC8CodePage437", 437}, {"IBM500", 500}, {"CP500", 500}, {"ebcdic-cp-be", 500},
    {"ebcdic-cp-ch", 500}, {"csIBM500", 500}, {"ASMO-708", 708}, {"DOS-720", 720}, {"IBM737", 737},
    {"cp737", 737}, {"IBM775", 775}, {"cp775", 775}, {"csPC775Baltic", 775}, {"IBM850", 850},
    {"cp850", 850}, {"cp-850", 850}, {"850", 850}, {"csPC850Multilingual", 850}, {"IBM852", 852},
    {"cp852", 852}, {"852", 852}, {"csPCp852", 852}, {"CP853", 853}, {"IBM855", 855},
    {"cp855", 855}, {"855", 855}, {"csIBM855", 855}, {"IBM857", 857}, {"cp857", 857}, {"857", 857},
    {"csIBM857", 857}, {"IBM00858", 858}, {"CCSID00858", 858}, {"CP00858", 858},
    {"PC-Multilingual-850+euro", 858}, {"CP858", 858}, {"IBM860", 860}, {"cp860", 860},
    {"860", 860}, {"csIBM860", 860}, {"IBM861", 861}, {"cp861", 861}, {"861", 861}, {"cp-is", 861},
    {"csIBM861", 861}, {"DOS-862", 862}, {"IBM862", 862}, {"cp862", 862}, {"862", 862},
    {"csPC862LatinHebrew", 862}, {"IBM863", 863}, {"cp863", 863}, {"863", 863}, {"csIBM863", 863},
    {"IBM864", 864}, {"cp864", 864}, {"csIBM864", 864}, {"IBM865", 865}, {"cp865", 865},
    {"865", 865}, {"csIBM865", 865}, {"IBM866", 866}, {"cp866", 866}, {"866", 866},
    {"csIBM866", 866}, {"IBM869", 869}, {"cp869", 869}, {"869", 869}, {"cp-gr", 869},
    {"csIBM869", 869}, {"IBM870", 870}, {"CP870", 870}, {"ebcdic-cp-roece", 870},
    {"ebcdic-cp-yu", 870}, {"csIBM870", 870}, {"windows-874", 874}, {"DOS-874", 874},
    {"iso-8859-11", 874}, {"TIS-620", 874}, {"CP874", 874}, {"cp875", 875},
    {"x-EBCDIC-GreekModern", 875}, {"shift_jis", 932}, {"MS_Kanji", 932}, {"csShiftJIS", 932},
    {"csWindows31J", 932}, {"shift-jis", 932}, {"x-ms-cp932", 932}, {"x-sjis", 932}, {"sjis", 932},
    {"CP932", 932}, {"MS932", 932}, {"SHIFFT_JIS", 932}, {"SHIFFT_JIS-MS", 932}, {"SJIS-MS", 932},
    {"SJIS-OPEN", 932}, {"SJIS-WIN", 932}, {"WINDOWS-932", 932}, {"Windows-31J", 932},
    {"GB2312", 936}, {"csGB2312", 936}, {"chinese", 936}, {"CN-GB", 936}, {"csGB231280", 936},
    {"csISO58GB231280", 936}, {"GB_2312-80", 936}, {"GB231280", 936}, {"GB2312-80", 936},
    {"GBK", 936}, {"iso-ir-58", 936}, {"CP936", 936}, {"MS936", 936}, {"windows-936", 936},
    {"ks_c_5601-1987", 949}, {"iso-ir-149", 949}, {"KS_C_5601-1989", 949}, {"KSC_5601", 949},
    {"korean", 949}, {"csKSC56011987", 949}, {"ks_c_5601", 949}, {"KSC5601", 949},
    {"ks-c-5601", 949}, {"ks-c5601", 949}, {"CP949", 949}, {"uhc", 949}, {"Big5", 950},
    {"csBig5", 950}, {"cn-big5", 950}, {"x-x-big5", 950}, {"Big5-HKSCS", 950}, {"CP950", 950},
    {"IBM1026", 1026}, {"CP1026", 1026}, {"csIBM1026", 1026}, {"IBM01047", 1047}, {"cp1125", 1125},
    {"CP1133", 1133}, {"IBM-CP1133", 1133}, {"IBM01140", 1140}, {"CCSID01140", 1140},
    {"CP01140", 1140}, {"ebcdic-us-37+euro", 1140}, {"x-ebcdic-cp-us-euro", 1140},
    {"IBM01141", 1141}, {"CCSID01141", 1141}, {"CP01141", 1141}, {"ebcdic-de-273+euro", 1141},
    {"x-ebcdic-germany-euro", 1141}, {"IBM01142", 1142}, {"CCSID01142", 1142}, {"CP01142", 1142},
    {"ebcdic-dk-277+euro", 1142}, {"ebcdic-no-277+euro", 1142},
    {"x-ebcdic-denmarknorway-euro", 1142}, {"IBM01143", 1143}, {"CCSID01143", 1143},
    {"CP01143", 1143}, {"ebcdic-fi-278+euro", 1143}, {"ebcdic-se-278+euro", 1143},
    {"x-ebcdic-finlandsweden-euro", 1143}, {"X-EBCDIC-France", 1143}, {"IBM01144", 1144},
    {"CCSID01144", 1144}, {"CP01144", 1144}, {"ebcdic-it-280+euro", 1144},
    {"x-ebcdic-italy-euro", 1144}, {"IBM01145", 1145}, {"CCSID01145", 1145}, {"CP01145", 1145},
    {"ebcdic-es-284+euro", 1145}, {"x-ebcdic-spain-euro", 1145}, {"IBM01146", 1146},
    {"CCSID01146", 1146}, {"CP01146", 1146}, {"ebcdic-gb-285+euro", 1146},
    {"x-ebcdic-uk-euro", 1146}, {"IBM01147", 1147}, {"CCSID01147", 1147}, {"CP01147", 1147},
    {"ebcdic-fr-297+euro", 1147}, {"x-ebcdic-france-euro", 1147}, {"IBM01148", 1148},
    {"CCSID01148", 1148}, {"CP01148", 1148}, {"ebcdic-international-500+euro", 1148},
    {"x-ebcdic-international-euro", 1148}, {"IBM01149", 1149}, {"CCSID01149", 1149},
    {"CP01149", 1149}, {"ebcdic-is-871+euro", 1149}, {"x-ebcdic-icelandic-euro", 1149},
    {"UTF-16", 1200}, {"UTF-16LE", 1200}, {"UTF16LE", 1200}, {"UNICODE", 1200}, {"ucs-2", 1200},
    {"UCS-2LE", 1200}, {"ISO-10646-UCS-2", 1200}, {"CP1200", 1200}, {"unicodeFFFE", 1201},
    {"UTF-16BE", 1201}, {"UCS-2BE", 1201}, {"cp1201", 1201}, {"utf16be", 1201},
    {"windows-1250", 1250}, {"cp1250", 1250}, {"cswindows1250", 1250}, {"ms-ee", 1250},
    {"windows-1251", 1251}, {"cp1251", 1251}, {"cswindows1251", 1251}, {"MS-CYRL", 1251},
    {"windows-1252", 1252}, {"cp1252", 1252}, {"cswindows1252", 1252}, {"x-ansi", 1252},
    {"ms-ansi", 1252}, {"windows-1253", 1253}, {"cp1253", 1253}, {"cswindows1253", 1253},
    {"MS-GREEK", 1253}, {"windows-1254", 1254}, {"cp1254", 1254}, {"cswindows1254", 1254},
    {"MS-TURK", 1254}, {"windows-1255", 1255}, {"cp1255", 1255}, {"cswindows1255", 1255},
    {"MS-HEBR", 1255}, {"windows-1256", 1256}, {"cp1256", 1256}, {"cswindows1256", 1256},
    {"MS-ARAB", 1256}, {"windows-1257", 1257}, {"cp1257", 1257}, {"cswindows1257", 1257},
    {"WINBALTRIM", 1257}, {"windows-1258", 1258}, {"cp1258", 1258}, {"cswindows1258", 1258},
    {"Johab", 1361}, {"CP1361", 1361}, {"macintosh", 10000}, {"mac", 10000},
    {"csMacintosh", 10000}, {"x-mac-japanese", 10001}, {"x-mac-chinesetrad", 10002},
    {"x-mac-korean", 10003}, {"x-mac-arabic", 10004}, {"x-mac-hebrew", 10005},
    {"x-mac-greek", 10006}, {"x-mac-cyrillic", 10007}, {"x-mac-chinesesimp", 10008},
    {"x-mac-romanian", 10010}, {"x-mac-ukrainian", 10017}, {"x-mac-thai", 10021},
    {"x-mac-ce", 10029}, {"x-mac-icelandic", 10079}, {"x-mac-turkish", 10081},
    {"x-mac-croatian", 10082}, {"UTF-32", 12000}, {"UTF-32LE", 12000}, {"CP12000", 12000},
    {"UTF32LE", 12000}, {"UTF32", 12000}, {"UTF-32BE", 12001}, {"CP12001", 12001},
    {"UTF32BE", 12001}, {"x-Chinese_CNS", 20000}, {"x-Chinese-CNS", 20000}, {"x-cp20001", 20001},
    {"x_Chinese-Eten", 20002}, {"x-Chinese-Eten", 20002}, {"x-cp20003", 20003},
    {"x-cp20004", 20004}, {"x-cp20005", 20005}, {"x-IA5", 20105}, {"x-IA5_German", 20106},
    {"x-IA5-Swedish", 20107}, {"x-IA5-Norwegian", 20108}, {"us-ascii", 20127},
    {"ANSI_X3.4-1968", 20127}, {"ANSI_X3.4-1986", 20127}, {"iso-ir-6", 20127},
    {"ISO_646.irv:1991", 20127}, {"ASCII", 20127}, {"ISO646-US", 20127}, {"us", 20127},
    {"IBM367", 20127}, {"cp367", 20127}, {"csASCII", 20127}, {"iso-ir-6us", 20127},
    {"x-cp20261", 20261}, {"x-cp20269", 20269}, {"IBM273", 20273}, {"CP273", 20273},
    {"csIBM273", 20273}, {"x-EBCDIC-Germany", 20273}, {"IBM277", 20277}, {"EBCDIC-CP-DK", 20277},
    {"EBCDIC-CP-NO", 20277}, {"csIBM277", 20277}, {"x-EBCDIC-DenmarkNorway", 20277},
    {"IBM278", 20278}, {"CP278", 20278}, {"ebcdic-cp-fi", 20278}, {"ebcdic-cp-se", 20278},
    {"csIBM278", 20278}, {"x-EBCDIC-FinlandSweden", 20278}, {"IBM280", 20280}, {"CP280", 20280},
    {"ebcdic-cp-it", 20280}, {"csIBM280", 20280}, {"x-EBCDIC-Italy", 20280}, {"IBM284", 20284},
    {"CP284", 20284}, {"ebcdic-cp-es", 20284}, {"csIBM284", 20284}, {"X-EBCDIC-Spain", 20284},
    {"IBM285", 20285}, {"CP285", 20285}, {"ebcdic-cp-gb", 20285}, {"csIBM285", 20285},
    {"x-EBCDIC-UK", 20285}, {"IBM290", 20290}, {"cp290", 20290}, {"EBCDIC-JP-kana", 20290},
    {"csIBM290", 20290}, {"x-EBCDIC-JapaneseKatakana", 20290}, {"IBM297", 20297}, {"cp297", 20297},
    {"ebcdic-cp-fr", 20297}, {"csIBM297", 20297}, {"IBM420", 20420}, {"cp420", 20420},
    {"ebcdic-cp-ar1", 20420}, {"csIBM420", 20420}, {"IBM423", 20423}, {"cp423", 20423},
    {"ebcdic-cp-gr", 20423}, {"csIBM423", 20423}, {"x-EBCDIC-Greek", 20423}, {"IBM424", 20424},
    {"cp424", 20424}, {"ebcdic-cp-he", 20424}, {"csIBM424", 20424}, {"x-EBCDIC-Hebrew", 20424},
    {"x-EBCDIC-KoreanExtended", 20833}, {"IBM-Thai", 20838}, {"csIBMThai", 20838},
    {"x-EBCDIC-Thai", 20838}, {"KOI8-R", 20866}, {"csKOI8R", 20866}, {"koi", 20866},
    {"koi8", 20866}, {"koi8r", 20866}, {"IBM871", 20871}, {"CP871", 20871},
    {"ebcdic-cp-is", 20871}, {"csIBM871", 20871}, {"x-EBCDIC-Icelandic", 20871}, {"IBM880", 20880},
    {"cp880", 20880}, {"EBCDIC-Cyrillic", 20880}, {"csIBM880", 20880},
    {"x-EBCDIC-CyrillicRussian", 20880}, {"IBM905", 20905}, {"CP905", 20905},
    {"ebcdic-cp-tr", 20905}, {"csIBM905", 20905}, {"x-EBCDIC-Turkish", 20905}, {"IBM00924", 20924},
    {"CCSID00924", 20924}, {"CP00924", 20924}, {"ebcdic-Latin9--euro", 20924}, {"EUC-JP", 20932},
    {"csEUCPkdFmtJapanese", 20932}, {"Extended_UNIX_Code_Packed_Format_for_Japanese", 20932},
    {"x-cp20936", 20936}, {"x-cp20949", 20949}, {"cp1025", 21025},
    {"x-EBCDIC-CyrillicSerbianBulgarian", 21025}, {"KOI8-U", 21866}, {"koi8-ru", 21866},
    {"ISO-8859-1", 28591}, {"ISO_8859-1:1987", 28591}, {"iso-ir-100", 28591},
    {"ISO_8859-1", 28591}, {"ISO8859-1", 28591}, {"latin1", 28591}, {"L1", 28591},
    {"IBM819", 28591}, {"CP819", 28591}, {"csISOLatin1", 28591}, {"ISO-8859-2", 28592},
    {"ISO_8859-2:1987", 28592}, {"iso-ir-101", 28592}, {"ISO_8859-2", 28592}, {"latin2", 28592},
    {"L2", 28592}, {"csISOLatin2", 28592}, {"ISO-8859-3", 28593}, {"ISO_8859-3:1988", 28593},
    {"iso-ir-109", 28593}, {"ISO_8859-3", 28593}, {"latin3", 28593}, {"L3", 28593},
    {"csISOLatin3", 28593}, {"iso8859-3", 28593}, {"ISO-8859-4", 28594},
    {"ISO_8859-4:1988", 28594}, {"iso-ir-110", 28594}, {"ISO_8859-4", 28594}, {"latin4", 28594},
    {"L4", 28594}, {"csISOLatin4", 28594}, {"ISO-8859-5", 28595}, {"ISO_8859-5:1988", 28595},
    {"iso-ir-144", 28595}, {"ISO_8859-5", 28595}, {"cyrillic", 28595}, {"csISOLatin5", 28595},
    {"csISOLatinCyrillic", 28595}, {"ISO-8859-6", 28596}, {"ISO_8859-6", 28596},
    {"ISO_8859-6:1987", 28596}, {"iso-ir-127", 28596}, {"ECMA-114", 28596}, {"arabic", 28596},
    {"csISOLatinArabic", 28596}, {"ISO-8859-7", 28597}, {"ISO_8859-7:1987", 28597},
    {"iso-ir-126", 28597}, {"ISO_8859-7", 28597}, {"ELOT_928", 28597}, {"ECMA-118", 28597},
    {"greek", 28597}, {"greek8", 28597}, {"csISOLatinGreek", 28597}, {"ISO-8859-8", 28598},
    {"ISO_8859-8:1988", 28598}, {"iso-ir-138", 28598}, {"ISO_8859-8", 28598}, {"hebrew", 28598},
    {"visual", 28598}, {"csISOLatinHebrew", 28598}, {"ISO-8859-9", 28599},
    {"ISO_8859-9:1989", 28599}, {"ISO8859-9", 28599}, {"iso-ir-148", 28599}, {"ISO_8859-9", 28599},
    {"latin5", 28599}, {"L5", 28599}, {"ISO-8859-13", 28603}, {"iso8859-13", 28603},
    {"Windows-28603", 28603}, {"ISO-8859-15", 28605}, {"ISO_8859-15", 28605}, {"Latin-9", 28605},
    {"L9", 28605}, {"ISO8859-15", 28605}, {"x-Europa", 29001}, {"iso-8859-8-i", 38598},
    {"ISO_8859-8-I", 38598}, {"csISO88598I", 38598}, {"iso-2022-jp", 50220},
    {"csISO2022JP", 50221}, {"_iso-2022-jp", 50221}, {"CP50221", 50221}, {"ISO-2022-JP-MS", 50221},
    {"ISO2022-JP-MS", 50221}, {"MS50221", 50221}, {"WINDOWS-50221", 50221},
    {"_iso-2022-jp$SIO", 50222}, {"iso-2022-kr", 50225}, {"iso2022-kr", 50225},
    {"csISO2022KR", 50225}, {"x-cp50227", 50227}, {"x-EBCDIC-JapaneseAndKana", 50930},
    {"x-EBCDIC-JapaneseAndUSCanada", 50931}, {"x-EBCDIC-KoreanAndKoreanExtended", 50933},
    {"x-EBCDIC-SimplifiedChinese", 50935}, {"x-EBCDIC-TraditionalChinese", 50937},
    {"x-EBCDIC-JapaneseAndJapaneseLatin", 50939}, {"cp50229", 50229}, {"x-euc", 51932},
    {"x-euc-jp", 51932}, {"CP51932", 51932}, {"MS51932", 51932}, {"WINDOWS-51932", 51932},
    {"EUC-CN", 51936}, {"EUC-KR", 51949}, {"csEUCKR", 51949}, {"HZ-GB-2312", 52936},
    {"GB18030", 54936}, {"ISO-4873:1986", 54936}, {"x-iscii-de", 57002}, {"x-iscii-be", 57003},
    {"x-iscii-ta", 57004}, {"x-iscii-te", 57005}, {"x-iscii-as", 57006}, {"x-iscii-or", 57007},
    {"x-iscii-ka", 57008}, {"x-iscii-ma", 57009}, {"x-iscii-gu", 57010}, {"x-iscii-pa", 57011},
    {"UTF-7", 65000}, {"UTF7", 65000}, {"unicode-1-1-utf-7", 65000}, {"unicode-2-0-utf-7", 65000},
    {"x-unicode-1-1-utf-7", 65000}, {"x-unicode-2-0-utf-7", 65000}, {"csUnicode11UTF7", 65000},
    {"UTF-8", 65001}, {"UTF8", 65001}, {"unicode-1-1-utf-8", 65001}, {"unicode-2-0-utf-8", 65001},
    {"x-unicode-1-1-utf-8", 65001}, {"x-unicode-2-0-utf-8", 65001}, {"CP65001", 65001},
};
// clang-format on

constexpr int kCharsetCount = static_cast<int>(sizeof(kCharsets) / sizeof(kCharsets[0]));

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

uint32_t name_hash_upper(const char* s) {
  uint32_t h = 2166136261u;
  for (; *s; ++s) h = (h ^ static_cast<unsigned char>(upper_ascii(*s))) * 16777619u;
  return h;
}

bool names_equal_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (upper_ascii(*a) != upper_ascii(*b)) return false;
  return *a == *b;
}

// An open-addressing table over the rows, keyed by the upper-cased name.
// Built once, on first use; no two names coincide once upper-cased.
struct CharsetIndex {
  static constexpr int kSlots = 1024;  // a power of two, about twice the rows
  const CharsetData* slots[kSlots] = {};

  CharsetIndex() {
    for (const CharsetData& row : kCharsets) {
      uint32_t i = name_hash_upper(row.name) & (kSlots - 1);
      while (slots[i]) i = (i + 1) & (kSlots - 1);
      slots[i] = &row;
    }
  }

  const CharsetData* find(const char* name) const {
    uint32_t i = name_hash_upper(name) & (kSlots - 1);
    while (const CharsetData* row = slots[i]) {
      if (names_equal_nocase(row->name, name)) return row;
      i = (i + 1) & (kSlots - 1);
    }
    return nullptr;
  }
};

const CharsetIndex& charset_index() {
  static const CharsetIndex index;
  return index;
}

}  // namespace

const CharsetData* charset_row_get(int index) {
  if (index < 0 || index >= kCharsetCount) return nullptr;
  return &kCharsets[index];
}

const CharsetData* charset_find(const char* name) {
  if (!name) return nullptr;
  return charset_index().find(name);
}

int32_t charset_code_page(const char* name) {
  const CharsetData* row = charset_find(name);
  return row ? row->code_page : -1;
}
