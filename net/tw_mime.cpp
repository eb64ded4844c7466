/*
 * Turns an EmailMessage into the text of a MIME mail and keeps the state that goes with sending
 * it. A Renderer appends to one buffer in a single pass: the header fields, then up to three
 * nested multipart levels (mixed around related around alternative), then the bodies, the inline
 * files and the attachments. Each level must write its closing boundary before the enclosing level
 * goes on, so the order of the steps is the structure of the mail. Names move between the helpers
 * in one convention: a leading "|" marks UTF-8, anything else is 8-bit text. The remaining
 * EmailMessage methods manage the log, the error and reply texts, the recipients, cancelling and
 * the Message-ID, which is made once and then reused.
 */
#include "net/tw_mime.h"

#include <strings.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_random.h"
#include "dulm/tw_email_address.h"
#include "dulm/tw_html.h"
#include "net/tw_encoded_word.h"
#include "net/tw_zip.h"
#include "platform/file.h"
#include "platform/threads.h"
#include "platform/time.h"
#include "storage/tw_file.h"
#include "storage/tw_temp_name.h"
#include "system/tw_codepage.h"
#include "system/tw_hash.h"

// The domain of a Message-ID when neither From nor the sender yields one. The top-level domain
// "invalid" is reserved, so it can't collide with a real host.
const char kMessageIdPlaceholderDomain[] = "pravix.invalid";

namespace {

constexpr int kCodePageUtf8 = 65001;

// The extension is stored without its dot and in lower case, because the lookup lowers the name's
// extension and then compares exactly.
struct ExtensionRow {
  const char* extension;
  const char* type;
};

// Searched from the top by mime_type_for_name, so the rows need no sorting; if an extension were
// listed twice, the first row would win.
const ExtensionRow kExtensionTable[] = {
    {"7z", "application/x-7z-compressed"},
    {"aac", "audio/x-aac"},
    {"ace", "application/x-ace-compressed"},
    {"apk", "application/vnd.android.package-archive"},
    {"asc", "application/pgp-signature"},
    {"avi", "video/x-msvideo"},
    {"bmp", "image/bmp"},
    {"chm", "application/vnd.ms-htmlhelp"},
    {"class", "application/java-vm"},
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"doc", "application/msword"},
    {"docm", "application/vnd.ms-word.document.macroenabled.12"},
    {"dot", "application/msword"},
    {"dotm", "application/vnd.ms-word.template.macroenabled.12"},
    {"eml", "message/rfc822"},
    {"msg", "message/rfc822"},
    {"rfc822", "message/rfc822"},
    {"f4v", "application/x-f4v"},
    {"flv", "application/x-flv"},
    {"gif", "image/gif"},
    {"hlp", "application/winhlp"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"iso", "application/x-iso9660-image"},
    {"img", "application/x-iso9660-image"},
    {"jar", "application/java-archive"},
    {"java", "text/x-java-source"},
    {"jp2", "image/jp2"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"jpe", "image/jpeg"},
    {"jfif", "image/jpeg"},
    {"jfi", "image/jpeg"},
    {"jif", "image/jpeg"},
    {"js", "application/javascript"},
    {"json", "application/json"},
    {"jxr", "image/jxr"},
    {"mdb", "application/x-msaccess"},
    {"mid", "audio/midi"},
    {"midi", "audio/midi"},
    {"kar", "audio/midi"},
    {"mime", "message/rfc822"},
    {"mp3", "audio/mpeg"},
    {"m2a", "audio/mpeg"},
    {"mp2", "audio/mpeg"},
    {"mp2a", "audio/mpeg"},
    {"m3a", "audio/mpeg"},
    {"mpga", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"mpkg", "application/vnd.apple.installer+xml"},
    {"mpg", "video/mpeg"},
    {"mpe", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"m1v", "video/mpeg"},
    {"m2v", "video/mpeg"},
    {"ogg", "audio/ogg"},
    {"oga", "audio/ogg"},
    {"spx", "audio/ogg"},
    {"ogv", "video/ogg"},
    {"p7b", "application/x-pkcs7-certificates"},
    {"p7m", "application/pkcs7-mime"},
    {"p7r", "application/x-pkcs7-certreqresp"},
    {"p7s", "application/pkcs7-signature"},
    {"p8", "application/pkcs8"},
    {"p10", "application/pkcs10"},
    {"p12", "application/x-pkcs12"},
    {"pcx", "image/x-pcx"},
    {"pdf", "application/pdf"},
    {"pgp", "application/pgp-encrypted"},
    {"png", "image/png"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pot", "application/vnd.ms-powerpoint"},
    {"ppa", "application/vnd.ms-powerpoint"},
    {"pps", "application/vnd.ms-powerpoint"},
    {"psd", "image/vnd.adobe.photoshop"},
    {"pst", "application/vnd.ms-outlook"},
    {"pub", "application/x-mspublisher"},
    {"qxd", "application/vnd.quark.quarkxpress"},
    {"qt", "video/quicktime"},
    {"rar", "application/x-rar-compressed"},
    {"rmi", "audio/midi"},
    {"rtf", "text/rtf"},
    {"ser", "application/java-serialized-object"},
    {"sig", "application/pgp-signature"},
    {"sit", "application/x-stuffit"},
    {"swf", "application/x-shockwave-flash"},
    {"svg", "image/svg+xml"},
    {"svgz", "image/svg+xml"},
    {"tar", "application/x-tar"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"tga", "image/x-targa"},
    {"torrent", "application/x-bittorrent"},
    {"tsv", "text/tab-separated-values"},
    {"ttf", "application/x-font-ttf"},
    {"ttc", "application/x-font-ttf"},
    {"txt", "text/plain"},
    {"log", "text/plain"},
    {"vcf", "text/x-vcard"},
    {"wav", "audio/x-wav"},
    {"wcm", "application/vnd.ms-works"},
    {"wdb", "application/vnd.ms-works"},
    {"webp", "image/webp"},
    {"wks", "application/vnd.ms-works"},
    {"wma", "audio/x-ms-wma"},
    {"wmv", "video/x-ms-wmv"},
    {"wpd", "application/vnd.wordperfect"},
    {"wps", "application/vnd.ms-works"},
    {"xap", "application/x-silverlight-app"},
    {"xht", "application/xhtml+xml"},
    {"xhtml", "application/xhtml+xml"},
    {"xls", "application/vnd.ms-excel"},
    {"xla", "application/vnd.ms-excel"},
    {"xlc", "application/vnd.ms-excel"},
    {"xlm", "application/vnd.ms-excel"},
    {"xlt", "application/vnd.ms-excel"},
    {"xlw", "application/vnd.ms-excel"},
    {"xml", "text/xml"},
    {"xps", "application/vnd.ms-xpsdocument"},
    {"zip", "application/zip"},
};

// True for an empty text too, so callers can use it to leave out a field, name or body that was
// never set.
bool is_blank_text(const String& s) {
  for (int i = 0; i < s.length; ++i)
    if (!(s.data[i] == ' ' || s.data[i] == '\t' || s.data[i] == '\r' || s.data[i] == '\n')) return false;
  return true;
}

String trimmed(const String& s) {
  String t(s);
  t.trim_left_whitespace();
  t.trim_right_whitespace();
  return t;
}

String lower(const String& s) {
  String t(s);
  // The cast to unsigned char is needed: tolower is undefined for the negative values that bytes
  // above 127 have where char is signed.
  for (int i = 0; i < t.length; ++i) t.data[i] = static_cast<char>(tolower(static_cast<unsigned char>(t.data[i])));
  return t;
}

// Falls back to windows-1252 when the system's code page has no name, so a charset label is never
// empty.
const char* ansi_charset() {
  const char* name = ansi_code_page_name_get();
  return name && *name ? name : "windows-1252";
}

// A UTF-16 file name as a part name. The characters that a Linux name may
// hold but a Windows name may not come back from their private-use form
// (U+F000 + the character), so the name travels as itself. Plain ASCII
// names stay as they are; any other name (non-ASCII, control characters,
// quotes or backslashes, which would break the quoted header value) becomes
// "|" and its UTF-8 form, written as an encoded word.
String part_name_from_wide(const String& wide_in) {
  String wide(wide_in);
  bool plain = true;
  for (int i = 0; i < wide.length_wide(); ++i) {
    char16_t c = wide.w_str()[i];
    // The mapping comes before the test for plain characters, since its result may itself need
    // encoding: U+F03A becomes ":" and stays plain, while U+F022 becomes a double quote and makes
    // the name non-plain. Only the local copy is changed.
    if (c > 0xF000 && c < 0xF100) wide.wdata()[i] = c = static_cast<char16_t>(c - 0xF000);
    if (c >= 0x80 || c < 0x20 || c == u'"' || c == u'\\') plain = false;
  }
  String out;
  if (plain) {
    // Narrowing each unit loses nothing here, because a plain name holds only values from 0x20 to
    // 0x7F.
    for (int i = 0; i < wide.length_wide(); ++i) out.append_char(static_cast<char>(wide.w_str()[i]));
    return out;
  }
  String utf8;
  wide_to_multibyte(wide.w_str(), wide.length_wide(), &utf8, kCodePageUtf8, nullptr, 0);
  // The mark tells part_name_encoded and inline_part that the bytes after it are UTF-8 and not
  // code page 1252.
  out.assign("|", 1);
  out.append_string(utf8);
  return out;
}

// A part name that may go into a quoted header value as it is: names with
// bytes above 127, control bytes, quotes or backslashes become "|" and
// their UTF-8 form (the 8-bit text taken as code page 1252).
String part_name_safe(const String& name) {
  // A name already in the "|" form is passed through; converting it again would read its UTF-8
  // bytes as code page 1252.
  if (name.length > 0 && name.data[0] == '|') return name;
  for (int i = 0; i < name.length; ++i) {
    uint8_t c = static_cast<uint8_t>(name.data[i]);
    if (c > 127 || c < 32 || c == '"' || c == '\\') {
      String wide;
      multibyte_to_wide(name.c_str(), name.length, &wide, 1252);
      // The first offending byte settles it: the whole name is converted, not just the part from
      // that byte on.
      return part_name_from_wide(wide);
    }
  }
  return name;
}

// Scans back to the last separator of either kind. A path without one is returned whole, and a
// path ending in one gives an empty name.
String wide_file_name(const String& wide_path) {
  int n = wide_path.length_wide();
  const char16_t* p = wide_path.w_str();
  int start = n;
  while (start > 0 && p[start - 1] != u'/' && p[start - 1] != u'\\') --start;
  String out;
  out.assign_wide(p + start, n - start);
  return out;
}

// A "|" name (UTF-8) or one with bytes above 127 (code page 1252) as a
// phrase of encoded words; other names as they are.
String part_name_encoded(const String& name) {
  bool high = false;
  for (int i = 0; i < name.length; ++i) {
    uint8_t c = static_cast<uint8_t>(name.data[i]);
    // Quotes, backslashes and control bytes count as well as high bytes, since they too would
    // break the quoted value this result is put into.
    if (c > 127 || c < 32 || c == '"' || c == '\\') high = true;
  }
  bool utf8 = name.length > 0 && name.data[0] == '|';
  if (!utf8 && !high) return name;
  String wide;
  if (utf8)
    multibyte_to_wide(name.c_str() + 1, name.length - 1, &wide, kCodePageUtf8);
  else
    multibyte_to_wide(name.c_str(), name.length, &wide, 1252);
  String out;
  encoded_word_utf8(&out, wide.w_str(), wide.length_wide());
  return out;
}

String base64_lines(const String& content) {
  // base64_encode rewrites its argument in place, so it works on a copy and the caller's content
  // stays as it was.
  String s(content);
  base64_encode(&s, true);
  return s;
}

// ---- Expanding a file specification ----

bool has_wildcard(const String& wide) {
  for (int i = 0; i < wide.length_wide(); ++i)
    if (wide.w_str()[i] == u'*' || wide.w_str()[i] == u'?') return true;
  return false;
}

// Names separated by ";" or line breaks (UTF-16), each relative to the
// folder unless absolute, the last part may hold wildcards. Files found go
// to out; problems to errors.
void file_spec_expand(const String& spec_wide, const String& folder_wide, std::vector<String>* out, String* errors) {
  const char16_t* p = spec_wide.w_str();
  int n = spec_wide.length_wide();
  int i = 0;
  while (i < n) {
    int e = i;
    while (e < n && p[e] != u';' && p[e] != u'\r' && p[e] != u'\n') ++e;
    // a and b close in on the item from both sides, so blanks around a separator don't become part
    // of a file name, while blanks inside it stay.
    int a = i, b = e;
    while (a < b && (p[a] == u' ' || p[a] == u'\t')) ++a;
    while (b > a && (p[b - 1] == u' ' || p[b - 1] == u'\t')) --b;
    // Moved on before the test for an empty item; otherwise "a;;b" would loop forever on the gap
    // between the two separators.
    i = e + 1;
    if (a >= b) continue;
    String path;
    // An item that begins with a separator is used as it stands. Others are put behind the folder,
    // with a "\" added only when the folder doesn't end in a separator.
    if (p[a] != u'/' && p[a] != u'\\' && folder_wide.length > 0) {
      path = folder_wide;
      char16_t last = folder_wide.w_str()[folder_wide.length_wide() - 1];
      if (last != u'/' && last != u'\\') path.append_wide(u"\\");
    }
    path.append_wide(p + a, b - a);
    // Needed only for the error messages; the file calls use the UTF-16 path.
    String narrow;
    wide_to_multibyte(path.w_str(), path.length_wide(), &narrow, kCodePageUtf8, nullptr, 0);
    if (!has_wildcard(path)) {
      DWORD attributes = GetFileAttributesW(path.w_str());
      // A folder named without wildcards is reported like a missing file, since only files can be
      // attached. The remaining items are still processed.
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errors->append_format("File not found: %s\r\n", narrow.c_str());
        continue;
      }
      out->push_back(path);
      continue;
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path.w_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
      errors->append_format("No files match: %s\r\n", narrow.c_str());
      continue;
    }
    // The search returns bare file names, so the folder part of the pattern has to be put back.
    // For "C:\in\*.pdf" slash ends at 6, and a match "a.pdf" becomes "C:\in\a.pdf".
    int slash = path.length_wide();
    while (slash > 0 && path.w_str()[slash - 1] != u'/' && path.w_str()[slash - 1] != u'\\') --slash;
    do {
      // Inside do-while, continue jumps to the FindNextFileW condition, so skipping a folder still
      // advances the search. A pattern that matches only folders adds neither a file nor an error.
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      String found;
      found.assign_wide(path.w_str(), slash);
      found.append_wide(data.cFileName);
      out->push_back(found);
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
}

// Reads the "|" convention back into UTF-16: UTF-8 after the mark, code page 1252 without it. The
// 8-bit attachment list and its folder pass through here.
String wide_from_8bit(const String& s) {
  String wide;
  if (s.length > 0 && s.data[0] == '|')
    multibyte_to_wide(s.c_str() + 1, s.length - 1, &wide, kCodePageUtf8);
  else
    multibyte_to_wide(s.c_str(), s.length, &wide, 1252);
  return wide;
}

// For log lines only; the result can lose characters that code page 1252 doesn't have, so it must
// not be used to open a file.
String narrow_for_log(const String& wide) {
  String out;
  wide_to_multibyte(wide.w_str(), wide.length_wide(), &out, 1252, "?", 0);
  return out;
}

// ---- Header fields ----

class Renderer {
 public:
  // Keeps a reference, so the message must outlive the Renderer. One object serves one run: the
  // buffer is moved away at the end and the boundary counter is not reset.
  Renderer(EmailMessage& m) : m_(m) {}
  bool run();

 private:
  void field(const char* name, const String& value);
  String boundary_next();
  void content_type_line(const String& name, const String& type, const String& charset);
  void attachment_part(const String& name, const String& content, const String& boundary, const String& id,
                       const String& type, const String& charset);
  void inline_part(const String& name, const String& content, const String& id, const String& related);
  void body_write(const String& body, int32_t encoding);
  String charset_resolved(const String& charset) const;

  EmailMessage& m_;
  String out_;
  // The charset named in the encoded words of header fields; bodies and attachments carry their
  // own.
  String charset_;
  // Set when the message names a header charset. Header values are then encoded even if they are
  // plain ASCII.
  bool charset_explicit_ = false;
  // The number of boundaries handed out so far, which keeps nested levels apart.
  int counter_ = 0;
  // Random text chosen once per run and shared by all its boundaries.
  String suffix_;
};

void Renderer::field(const char* name, const String& value_in) {
  // Blank values and unusable names are dropped here, so run can pass every optional field without
  // testing it first.
  if (!name || !*name || std::strchr(name, ' ') || is_blank_text(value_in)) return;
  String value(value_in);
  bool encode = charset_explicit_;
  for (int i = 0; i < value.length; ++i) {
    uint8_t c = static_cast<uint8_t>(value.data[i]);
    // Line breaks become blanks, so a value can't end its own line and start another header field.
    // Tabs and zero bytes are treated the same way, and none of these forces encoding.
    if (c == 0 || c == '\t' || c == '\n' || c == '\r') {
      value.data[i] = ' ';
    } else if (c < 32) {
      // Other control bytes always need encoding, whereas bytes above 127 may travel raw when
      // eight_bit_headers is set. That setting doesn't undo the encoding forced by an explicit
      // header charset.
      encode = true;
    } else if (c > 127 && !m_.eight_bit_headers) {
      encode = true;
    }
  }
  out_.append(name);
  out_.append(": ", 2);
  // Priority holds a keyword that mail programs compare literally, so it is written plain even
  // when a header charset is set.
  if (!encode || strcasecmp(name, "Priority") == 0) {
    out_.append_string(value);
    out_.append("\r\n", 2);
    return;
  }
  // Addresses stay plain; the phrases between them become encoded words.
  const char* s = value.c_str();
  int length = value.length;
  // Encodes s[a..b) piece by piece, leaving each ";" outside the encoded words so that it still
  // separates entries. The test i == b comes first, which closes the last piece without reading
  // past the range.
  auto phrase = [&](int a, int b) {
    int piece = a;
    for (int i = a; i <= b; ++i) {
      if (i == b || s[i] == ';') {
        String word(s + piece, i - piece);
        encoded_word_encode(&word, true, charset_.c_str());
        out_.append_string(word);
        if (i < b) out_.append_char(';');
        piece = i + 1;
      }
    }
  };
  // written marks the end of the text already output, position the place where the next search
  // begins. In "Name <address>; Other <address>" the first round encodes "Name", copies "
  // <address>; " unchanged and leaves written at "Other".
  int position = 0, written = 0;
  while (position < length) {
    int start = position, end = 0;
    // With no further address the loop ends, and the rest goes through phrase below. A Subject
    // without an address is therefore encoded entirely there.
    if (!email_address_find(s, length, &start, &end, kEmailFindQuotesCount, nullptr)) break;
    // email_address_find gives an inclusive end, hence the + 1. The range then grows over the
    // brackets, blanks and semicolons around the address, which must stay plain; the limit a >
    // written keeps it from copying text twice.
    int a = start, b = end + 1;
    while (a > written && (s[a - 1] == ' ' || s[a - 1] == '<' || s[a - 1] == ';')) --a;
    while (b < length && (s[b] == ' ' || s[b] == '>' || s[b] == ';')) ++b;
    if (a > written) phrase(written, a);
    out_.append(s + a, b - a);
    written = b;
    position = b > end + 1 ? b : end + 1;
  }
  if (written < length) phrase(written, length);
  out_.append("\r\n", 2);
}

// The first boundary of a run begins "----=_NextPart_000_0012", the second
// "----=_NextPart_001_0013". The sequence "=_" can't occur in valid base64 or quoted-printable
// text; for 7bit and 8bit bodies the random suffix makes a clash improbable.
String Renderer::boundary_next() {
  String b = String::init_format("----=_NextPart_%03d_%04d", counter_, counter_ + 12);
  b.append_string(suffix_);
  ++counter_;
  return b;
}

String Renderer::charset_resolved(const String& charset) const {
  // Any charset but "(Auto)" is returned unchanged. For "(Auto)" the code page is detected from
  // the HTML body, for the AMP part too; if it has no name the result is empty and no charset
  // parameter is written.
  if (!charset.equals_nocase(String("(Auto)"))) return charset;
  int cp = html_code_page_detect(m_.html_body);
  const char* name = cp == kCodePageUtf8 ? "utf-8" : code_page_name_get(cp);
  return String(name ? name : "");
}

void Renderer::content_type_line(const String& name, const String& type_in, const String& charset) {
  String type(type_in);
  // Without a given type, the name's extension decides. Encoded words hide the extension, so such
  // a name is decoded first; when decoding fails, the lookup uses the name as it is.
  if (type.length == 0) {
    String plain(name);
    if (plain.length > 0 && plain.data[0] == '|') {
      plain.remove_left(1);
    } else if (std::strstr(plain.c_str(), "=?")) {
      // Starts as a copy of the 8-bit name and holds UTF-16 once encoded_words_decode has
      // succeeded.
      String wide(plain);
      if (encoded_words_decode(&wide, 1252, nullptr, 0)) {
        plain.clear_keep_buffer();
        wide_to_multibyte(wide.w_str(), wide.length_wide(), &plain, kCodePageUtf8, nullptr, 0);
      }
    }
    type = String(mime_type_for_name(plain));
  }
  out_.append("Content-Type: ");
  out_.append_string(type);
  out_.append("; name=\"");
  out_.append_string(part_name_encoded(name));
  out_.append_char('"');
  if (charset.length) {
    out_.append("; charset=\"");
    out_.append_string(charset);
    out_.append_char('"');
  }
  out_.append("\r\n", 2);
}

void Renderer::attachment_part(const String& name_in, const String& content, const String& boundary, const String& id,
                               const String& type, const String& charset_in) {
  String name = part_name_safe(name_in);
  String charset(charset_in);
  // Used only to decide whether a charset has to be guessed; content_type_line gets the original
  // type and derives an empty one itself.
  String effective_type(type.length ? type : String(mime_type_for_name(name)));
  // A text attachment without a charset is labelled by its byte order mark: FF FE, FE FF or EF BB
  // BF, and otherwise the system's charset. The length is tested before the bytes, so content
  // shorter than a mark falls through to the last case.
  if (charset.length == 0 && effective_type.starts_with("text/")) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(content.c_str());
    if (content.length >= 2 && b[0] == 0xFF && b[1] == 0xFE)
      charset = "utf-16";
    else if (content.length >= 2 && b[0] == 0xFE && b[1] == 0xFF)
      charset = "unicodeFFFE";
    else if (content.length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
      charset = "utf-8";
    else
      charset = ansi_charset();
  }
  // The line break in front belongs to the boundary line, not to the previous part's content.
  out_.append("\r\n--");
  out_.append_string(boundary);
  out_.append("\r\n", 2);
  content_type_line(name, type, charset);
  out_.append("Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"");
  out_.append_string(part_name_encoded(name));
  out_.append("\"\r\n");
  // The id is written as given, so it must bring its own angle brackets. inline_part differs: it
  // adds them itself.
  if (id.length) {
    out_.append("Content-ID: ");
    out_.append_string(id);
    out_.append("\r\n", 2);
  }
  out_.append("\r\n", 2);
  out_.append_string(base64_lines(content));
  out_.append("\r\n", 2);
}

void Renderer::inline_part(const String& name_in, const String& content, const String& id_in, const String& related) {
  String name = part_name_safe(name_in);
  // Nothing is written for a blank name or empty content, not even a boundary. The name is
  // therefore known to have a first byte when the "|" test below reads it.
  if (is_blank_text(name) || content.length == 0) return;
  bool utf8 = name.data[0] == '|';
  out_.append("\r\n--");
  out_.append_string(related);
  out_.append("\r\n", 2);
  content_type_line(name, String(), String());
  out_.append("Content-Transfer-Encoding: base64\r\nContent-ID: <");
  // Without an id the name serves as the Content-ID, so HTML can show "logo.png" through the
  // reference "cid:logo.png".
  out_.append_string(id_in.length ? id_in : part_name_encoded(name));
  out_.append(">\r\n");
  if (utf8) {
    // The "|" is only an internal mark and is cut off before the UTF-8 bytes are percent-encoded.
    String encoded(name.c_str() + 1, name.length - 1);
    url_encode_component(&encoded, 0);
    out_.append("Content-Disposition: inline; filename*=\"utf-8''");
    out_.append_string(encoded);
    out_.append("\"\r\n");
  } else {
    out_.append("Content-Disposition: inline; filename=\"");
    out_.append_string(name);
    out_.append("\"\r\n");
  }
  // The base and the name are joined with nothing between them, so the base has to end in its own
  // separator.
  if (m_.content_location_base.length) {
    out_.append("Content-Location: ");
    out_.append_string(m_.content_location_base);
    out_.append_string(part_name_encoded(name));
    out_.append("\r\n", 2);
  }
  out_.append("\r\n", 2);
  out_.append_string(base64_lines(content));
  out_.append("\r\n", 2);
}

// Writes the part's last header line, the empty line that ends the header, and the body. The
// caller must therefore have finished the Content-Type line before.
void Renderer::body_write(const String& body, int32_t encoding) {
  String text(body);
  switch (encoding) {
    case kMailEncoding7Bit:
      out_.append("Content-Transfer-Encoding: 7bit\r\n");
      for (int i = 0; i < text.length; ++i)
        if (static_cast<uint8_t>(text.data[i]) > 127) text.data[i] = '?';
      break;
    case kMailEncoding8Bit: out_.append("Content-Transfer-Encoding: 8bit\r\n"); break;
    case kMailEncodingBase64:
      out_.append("Content-Transfer-Encoding: base64\r\n");
      base64_encode(&text, true);
      break;
    // Any value other than the three above means quoted-printable.
    default:
      out_.append("Content-Transfer-Encoding: quoted-printable\r\n");
      quoted_printable_encode(&text, false);
      break;
  }
  out_.append("\r\n", 2);
  out_.append_string(text);
}

// Takes st as local time and appends the zone offset that applies at that moment, so a date in
// summer and one in winter can get different offsets.
String date_text(const SYSTEMTIME& st, bool two_digit_year) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int64_t local_seconds = 0;
  {
    SYSTEMTIME copy = st;
    FILETIME ft{};
    SystemTimeToFileTime(&copy, &ft);
    // FILETIME counts 100 ns steps from 1601; dividing by 10000000 gives seconds, and 11644473600
    // is the number of seconds from 1601 to 1970.
    local_seconds = filetime_to_int64(ft) / 10000000 - 11644473600LL;
  }
  int64_t offset = local_offset_seconds_at_local(local_seconds) / 60;
  char sign = offset < 0 ? '-' : '+';
  // The sign is taken off before splitting, so both remainders are positive: -210 minutes gives
  // "-", 210 / 60 = 3 and 210 % 60 = 30, written as "-0330".
  if (offset < 0) offset = -offset;
  // A month outside 1..12 is written as January, which keeps the index inside kMonths.
  int month = st.wMonth >= 1 && st.wMonth <= 12 ? st.wMonth - 1 : 0;
  return String::init_format("%02d %s %0*d %02d:%02d:%02d %c%02d%02d", st.wDay, kMonths[month], two_digit_year ? 2 : 4,
                             two_digit_year ? st.wYear % 100 : st.wYear, st.wHour, st.wMinute, st.wSecond, sign,
                             static_cast<int>(offset / 60), static_cast<int>(offset % 60));
}

// Returns false in one case only: a file found through the inline specification can't be loaded.
// The message's rendered text is then left as it was. Other problems are logged and the mail is
// built without the item concerned.
bool Renderer::run() {
  // A ready-made message replaces everything: no field, body or attachment of the object is used.
  if (m_.raw_text.length) {
    m_.rendered = m_.raw_text;
    return true;
  }
  random_seed(random_next64() ^ GetTickCount());
  suffix_ =
      String::init_format("_%08X.%08X", static_cast<uint32_t>(random_next64()), static_cast<uint32_t>(random_next64()));
  bool zipping = m_.zip_name.length > 0;
  int64_t sizes = 0;
  for (const ConstructedAttachment& c : m_.constructed) sizes += c.content.length;
  if (zipping) sizes /= 4;
  sizes += m_.html_body.length + m_.plain_body.length;
  for (const InlineFile& f : m_.inline_files) sizes += f.content.length;
  // An estimate that saves reallocations, not a limit. Base64 turns 3 bytes into 4, hence 133
  // percent, and 10000 covers the headers: 300000 bytes of content reserve 409000. Files attached
  // from disk are not counted.
  int64_t reserve = 10000 + sizes * 133 / 100;
  out_.reserve(reserve > 0x3FFF0000 ? 0x3FFF0000 : static_cast<int>(reserve));

  charset_ = m_.header_charset;
  charset_explicit_ = charset_.length > 0;
  if (!charset_explicit_) charset_ = String(ansi_charset());

  field("Reply-To", m_.reply_to);
  field("From", m_.from);
  if (!m_.no_to_field) field("To", m_.to);
  field("CC", m_.cc);
  field("BCC", m_.bcc);
  field("Subject", m_.subject);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // A Date among the extra headers takes precedence; it is written further down with the other
  // extra lines, so the mail doesn't get two.
  if (!header_field_present(m_.extra_headers, "Date")) {
    out_.append("Date: ");
    out_.append_string(date_text(now, false));
    out_.append("\r\n", 2);
  }
  // message_id() stores what it generates, so later calls return the same id that stands in this
  // header.
  if (m_.message_id_wanted) field("Message-ID", m_.message_id());
  out_.append("MIME-Version: 1.0\r\n");
  // INT32_MIN as the year means that no expiry was set. An incomplete month or day also leaves the
  // field out.
  if (m_.expires.month >= 1 && m_.expires.month <= 12 && m_.expires.day >= 1 && m_.expires.year != INT32_MIN) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(m_.expires.year);
    st.wMonth = static_cast<WORD>(m_.expires.month);
    st.wDay = static_cast<WORD>(m_.expires.day);
    // A negative hour means a date without a time; the structure was zeroed, so the expiry is then
    // midnight.
    if (m_.expires.hour >= 0) {
      st.wHour = static_cast<WORD>(m_.expires.hour);
      st.wMinute = static_cast<WORD>(m_.expires.minute);
      st.wSecond = static_cast<WORD>(m_.expires.second);
    }
    out_.append("Expires: ");
    out_.append_string(date_text(st, true));
    out_.append("\r\n", 2);
  }
  field("Disposition-Notification-To", m_.disposition_notification_to);
  field("List-Unsubscribe", m_.list_unsubscribe_text());
  {
    PointerVector<String> lines;
    // Extra headers go through field like the built-in ones and get the same cleaning and
    // encoding. Lines without a colon are skipped.
    m_.extra_headers.split(lines, "\r\n");
    for (int i = 0; i < lines.count; ++i) {
      const String& line = *lines.at(i);
      int colon = 0;
      while (colon < line.length && line.data[colon] != ':') ++colon;
      if (colon >= line.length) continue;
      String name(line.c_str(), colon);
      // Split at the first colon only: "X-Time: 10:30" gives the name "X-Time" and the value
      // "10:30".
      String value(line.c_str() + colon + 1, line.length - colon - 1);
      value.trim_left_whitespace();
      field(name.c_str(), value);
    }
  }

  // Mixed level.
  bool mixed = m_.attachments.length || m_.attachments_wide.length || !m_.constructed.empty();
  String mixed_boundary, related_boundary, alternative_boundary;
  // Depends on attachments being asked for, not on files being found, because the file lists are
  // expanded only after the bodies. If none can be loaded, the mail is still multipart/mixed with
  // its body as the one part.
  if (mixed) {
    mixed_boundary = boundary_next();
    out_.append("Content-Type: multipart/mixed;\r\n\tboundary=\"");
    out_.append_string(mixed_boundary);
    // The sentence before the first boundary is shown only by readers that don't know MIME. The
    // boundary opens the first part, so the next Content-Type written becomes that part's header.
    out_.append("\"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n--");
    out_.append_string(mixed_boundary);
    out_.append("\r\n", 2);
  }
  // Related level.
  std::vector<String> inline_found;
  bool html = !is_blank_text(m_.html_body) || !is_blank_text(m_.amp_body);
  // Inline files make sense only beside an HTML or AMP body, so the specification isn't even
  // expanded without one.
  if (html && m_.inline_spec_wide.length) {
    String errors;
    file_spec_expand(m_.inline_spec_wide, m_.inline_folder_wide, &inline_found, &errors);
    // A name that matches nothing is only logged here, unlike a file that is found and then fails
    // to load, which stops the rendering.
    if (errors.length) m_.log_format(">HTML embedded files errors:\r\n%s", errors.c_str());
  }
  bool related = html && (!inline_found.empty() || !m_.inline_files.empty() || m_.force_related);
  if (related) {
    related_boundary = boundary_next();
    out_.append("Content-Type: multipart/related;\r\n\tboundary=\"");
    out_.append_string(related_boundary);
    out_.append("\"\r\n\r\n\r\n--");
    out_.append_string(related_boundary);
    out_.append("\r\n", 2);
  }
  // Alternative level.
  bool alternative = m_.force_alternative || m_.bodies_count() >= 2;
  if (alternative) {
    alternative_boundary = boundary_next();
    out_.append("Content-Type: multipart/alternative;\r\n\tboundary=\"");
    out_.append_string(alternative_boundary);
    out_.append("\"\r\n");
  }
  // Within an alternative level each body needs its own boundary line. A single body needs none:
  // its Content-Type completes the header of the enclosing part, or of the mail itself.
  auto body_head = [&]() {
    if (alternative) {
      out_.append("\r\n--");
      out_.append_string(alternative_boundary);
      out_.append("\r\n", 2);
    }
  };
  auto charset_write = [&](const String& charset) {
    if (charset.length == 0) return;
    out_.append(";\r\n\tcharset=\"");
    out_.append_string(lower(charset));
    out_.append_char('"');
  };
  // The parts of multipart/alternative run from the simplest to the preferred one, and a reader
  // shows the last it understands. Plain text must therefore stay first, and AMP stands before
  // HTML.
  if (!is_blank_text(m_.plain_body)) {
    body_head();
    out_.append(m_.plain_type == 1 ? "Content-Type: text/enriched" : "Content-Type: text/plain");
    if (!is_blank_text(m_.plain_charset)) charset_write(m_.plain_charset);
    out_.append("\r\n", 2);
    body_write(m_.plain_body, m_.plain_encoding);
  }
  if (!is_blank_text(m_.amp_body)) {
    body_head();
    out_.append("Content-Type: text/x-amp-html");
    if (m_.amp_charset.length) charset_write(charset_resolved(m_.amp_charset));
    out_.append("\r\n", 2);
    // The AMP body has no encoding setting of its own and shares that of the HTML body.
    body_write(m_.amp_body, m_.html_encoding);
  }
  if (!is_blank_text(m_.html_body)) {
    body_head();
    out_.append("Content-Type: text/html");
    if (m_.html_charset.length) charset_write(charset_resolved(m_.html_charset));
    out_.append("\r\n", 2);
    body_write(m_.html_body, m_.html_encoding);
  }
  // Closed before the inline files are written, so that these become neighbours of the alternative
  // block inside the related level and not further versions of the text.
  if (alternative) {
    out_.append("\r\n--");
    out_.append_string(alternative_boundary);
    out_.append("--\r\n");
  }

  // Inline parts.
  if (related) {
    for (const String& path : inline_found) {
      String wide_name = wide_file_name(path);
      String name = part_name_from_wide(wide_name);
      if (m_.safe_inline_names) {
        bool unusual = false;
        for (int i = 0; i < wide_name.length_wide(); ++i) {
          char16_t c = wide_name.w_str()[i];
          // The range test must come before strchr: it keeps out zero, which strchr would find as
          // the list's terminator, and values that the cast to char would cut short.
          if (c < 33 || c > 126 || std::strchr("?%&_<>,:;'|", static_cast<char>(c))) unusual = true;
        }
        // An unusual name is replaced by the MD5 of its UTF-16 bytes, which gives the same name
        // for the same file every time. MD5 serves only as a naming scheme here.
        if (unusual) {
          String digest;
          MD5Hash md5;
          String bytes(wide_name);
          hash_hex_string(md5, bytes, digest);
          int dot = wide_name.length_wide();
          while (dot > 0 && wide_name.w_str()[dot - 1] != u'.') --dot;
          name = digest;
          if (dot > 0) {
            String extension;
            // dot stands one past the last ".", so dot - 1 keeps it. In "my logo.png" (11
            // characters) dot is 8, and the extension starts at 7 with 11 - 8 + 1 = 4 characters,
            // ".png".
            extension.assign_wide(wide_name.w_str() + dot - 1, wide_name.length_wide() - dot + 1);
            name.append_string(part_name_from_wide(extension));
          }
        }
      }
      // An entry of inline_files with content wins over a disk file of the same name; sending both
      // would put two parts with one name into the mail.
      bool covered = false;
      for (const InlineFile& f : m_.inline_files)
        if (f.name.equals_nocase(name) && f.content.length) covered = true;
      if (covered) continue;
      String content;
      if (file_load_w(path.w_str(), &content) != 0) {
        m_.log_format(">Failed to load HTML embedded file: %s\r\n", narrow_for_log(path).c_str());
        return false;
      }
      inline_part(name, content, String(), related_boundary);
    }
    for (const InlineFile& f : m_.inline_files) {
      String content = f.content;
      // An entry without content is loaded from its path. If that fails it is skipped without a
      // log line, and one with neither content nor path is dropped by inline_part.
      if (content.length == 0 && f.path.length && file_load_w(f.path.w_str(), &content) != 0) continue;
      inline_part(f.name, content, f.content_id, related_boundary);
    }
    out_.append("\r\n--");
    out_.append_string(related_boundary);
    out_.append("--\r\n");
  }

  // Attachments, maybe through one zip archive.
  ZipWriter zip;
  String zip_path;
  if (zipping) {
    zip.password = m_.zip_password;
    // When the temporary archive can't be created, zipping is switched off and the code below
    // attaches each file on its own. A file already created under the temporary name is deleted
    // here, since the deletion at the end runs only while zipping is on.
    if (!temp_file_name_w(&zip_path, nullptr, u"zip", 0) || !zip.open_wide(zip_path.w_str(), nullptr, 0)) {
      zipping = false;
      m_.log_append(">Failed to create temporary zip file.\r\n");
      if (zip_path.length) DeleteFileW(zip_path.w_str());
      zip_path.free();
    }
  }
  if (mixed) {
    std::vector<String> files;
    String errors;
    if (m_.attachments.length) {
      file_spec_expand(wide_from_8bit(m_.attachments), wide_from_8bit(m_.attachment_folder), &files, &errors);
      if (errors.length) m_.log_format(">Attached files errors:\r\n%s", errors.c_str());
    }
    // Cleared so that problems of the 8-bit list aren't logged again with those of the UTF-16
    // list; both lists add to the same files.
    errors.clear_keep_buffer();
    if (m_.attachments_wide.length) {
      file_spec_expand(m_.attachments_wide, m_.attachment_folder_wide, &files, &errors);
      if (errors.length) m_.log_format(">Attached files errors:\r\n%s", errors.c_str());
    }
    for (const String& path : files) {
      String name = part_name_from_wide(wide_file_name(path));
      if (zipping) {
        if (!zip.add_file(path, kZipWidePaths | kZipNameOnly, String()))
          m_.log_format(">Failed to zip attachment: %s\r\n", narrow_for_log(path).c_str());
        continue;
      }
      String content;
      if (file_load_w(path.w_str(), &content) != 0) {
        m_.log_format(">Failed to load attachment: %s\r\n", narrow_for_log(path).c_str());
        continue;
      }
      attachment_part(name, content, mixed_boundary, String(), String(), String());
    }
    for (const ConstructedAttachment& c : m_.constructed) {
      String wide_name(c.file_name);
      wide_name.trim_left_whitespace_wide();
      wide_name.trim_right_whitespace_wide();
      if (zipping) {
        String content;
        // A file inside an archive has no charset header, so UTF-8 text is marked by its byte
        // order mark. Outside an archive the charset parameter does this and the content is sent
        // unchanged.
        if (c.charset.equals_nocase(String("utf-8"))) content.assign("\xEF\xBB\xBF", 3);
        content.append_string(c.content);
        if (!zip.add_data(content, wide_name.w_str()))
          m_.log_format(">Failed to zip constructed attachment: %s\r\n", narrow_for_log(wide_name).c_str());
        continue;
      }
      attachment_part(part_name_from_wide(wide_name), c.content, mixed_boundary, c.content_id, c.content_type,
                      c.charset);
    }
  }
  if (zipping) {
    int32_t entries = zip.entry_count;
    // The archive has to be closed before it is read back, because a zip file's directory is
    // written at its end.
    zip.close();
    // Entries are added only in the mixed branch, so this test also guarantees that mixed_boundary
    // is set. An archive without entries is not attached.
    if (entries > 0) {
      String content;
      FileResult r = file_load_w(zip_path.w_str(), &content);
      if (r != 0)
        m_.log_format(">Failed to load zip file: %s\r\n", file_result_text(r));
      else
        attachment_part(m_.zip_name, content, mixed_boundary, String(), String(), String());
    }
    DeleteFileW(zip_path.w_str());
  }
  if (mixed) {
    out_.append("\r\n--");
    out_.append_string(mixed_boundary);
    out_.append("--\r\n");
  }
  // Runs last, over the complete text, so that it also covers bodies written as they were given.
  out_.normalize_crlf();
  m_.rendered = std::move(out_);
  return true;
}

}  // namespace

// Uses the text after the last dot, whatever its case: "Report.PDF" gives application/pdf, while
// "a.tar.gz" looks up "gz", which isn't listed, and gets the general binary type. The result
// points to constant text and must not be freed.
const char* mime_type_for_name(const String& name_in) {
  String name(name_in);
  if (name.length > 0 && name.data[0] == '|') name.remove_left(1);
  int dot = name.length;
  while (dot > 0 && name.data[dot - 1] != '.') --dot;
  if (dot == 0) return "application/octet-stream";
  String extension = lower(String(name.c_str() + dot, name.length - dot));
  for (const ExtensionRow& row : kExtensionTable)
    if (std::strcmp(row.extension, extension.c_str()) == 0) return row.type;
  return "application/octet-stream";
}

// Each call builds the whole text afresh, so changes to the message show in rendered only after
// another call.
bool EmailMessage::render() {
  Renderer r(*this);
  return r.run();
}

// True means stop. Once the callback has cancelled, it isn't called again and every later call
// returns true, as long as a callback is set.
bool EmailMessage::progress(int64_t value, int64_t maximum, const char* text) {
  if (!progress_callback) return false;
  if (cancelled) return true;
  if (progress_callback(value, maximum, text, user_data)) {
    cancelled = true;
    return true;
  }
  return false;
}

// Sets the one-line error_summary and the full error_text together. error_set(550, "", "Mailbox
// full") gives the summary "Mailbox full" and the text ">SMTP Error 550:" with "Mailbox full" on
// the next line. summary_in is read again at the end, after the reply and error fields have
// changed, so it must not point into them.
void EmailMessage::error_set(int32_t code, const char* detail_in, const char* summary_in) {
  String detail(detail_in ? detail_in : "");
  error_code = code;
  // The previous server reply is forgotten here, so reply_set has to be called after error_set for
  // a reply to be kept with the error.
  last_reply_code = 0;
  last_reply_text.clear_keep_buffer();
  String summary(summary_in ? summary_in : "");
  if (summary.length == 0 && !is_blank_text(detail)) summary = detail;
  // One line, without a leading ">".
  summary.join_lines();
  if (summary.length && summary.data[0] == '>') summary.remove_left(1);
  error_summary = summary;
  // Code 0 without any text is the way to clear an earlier error.
  if (code == 0 && detail.length == 0 && summary.length == 0) {
    error_text.clear_keep_buffer();
    return;
  }
  error_text = String::init_format(">SMTP Error %d:\r\n", code);
  error_text.append_string(is_blank_text(detail) ? String(summary_in ? summary_in : "") : detail);
}

void EmailMessage::reply_set(int32_t code, const String& text) {
  last_reply_code = code;
  last_reply_text = text;
}

void EmailMessage::log_append(const char* text, int n) {
  if (logging && text) log.append(text, n);
}

// The format is interpreted printf-style, so file names and other variable text belong in the
// arguments.
void EmailMessage::log_format(const char* format, ...) {
  if (!logging) return;
  va_list args;
  va_start(args, format);
  log.append_vformat(format, args);
  va_end(args);
}

void EmailMessage::log_line(const char* text) {
  if (!logging || !text) return;
  int n = static_cast<int>(std::strlen(text));
  log.append(text, n);
  // Adds a line break only where the text has none, so ready-made lines don't leave empty ones in
  // the log. An empty text adds nothing.
  if (n > 0 && text[n - 1] != '\r' && text[n - 1] != '\n') log.append("\r\n", 2);
}

// An index that was never set, or is out of range, reads as 0, the same value recipient_status_set
// fills gaps with.
uint8_t EmailMessage::recipient_status(int k) const {
  return k >= 0 && k < static_cast<int>(recipient_statuses.size()) ? recipient_statuses[k] : 0;
}

void EmailMessage::recipient_status_set(int k, uint8_t value) {
  if (k < 0) return;
  // Grows the list up to k, so statuses can be set in any order.
  if (k >= static_cast<int>(recipient_statuses.size())) recipient_statuses.resize(k + 1, 0);
  recipient_statuses[k] = value;
}

// Adds the CC addresses, unless cc_not_in_envelope is set, and the BCC addresses to the caller's
// list; entries already in it are left alone.
void EmailMessage::extra_recipients_add(PointerVector<String>& list) const {
  if (!cc_not_in_envelope) email_address_list_split(cc, list);
  email_address_list_split(bcc, list);
}

void EmailMessage::recipient_add(const String& text) {
  if (!is_blank_text(text)) to_recipients.add(text);
}

String EmailMessage::from_domain() const { return email_address_domain(is_blank_text(from) ? sender : from); }

// Generates the id on first use and keeps it, so the header and any later caller see the same one.
// The form is "<", twelve digits of local time, ".", 16 random hex digits, "@", the domain and
// ">".
const String& EmailMessage::message_id() {
  // Static because the method returns a reference, which must stay valid after the call.
  static const String kEmpty;
  if (!message_id_wanted) return kEmpty;
  if (message_id_text.length == 0) {
    String domain = from_domain();
    // from_domain uses the sender only when From is blank; this covers a From that has text but no
    // domain.
    if (domain.length == 0) domain = email_address_domain(sender);
    if (domain.length == 0) domain = String(kMessageIdPlaceholderDomain);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    String stamp = String::init_format("%02d%02d%02d%02d%02d%02d", st.wYear % 100, st.wMonth, st.wDay, st.wHour,
                                       st.wMinute, st.wSecond);
    message_id_text = String::init_format("<%s.%08X%08X@%s>", stamp.c_str(), static_cast<uint32_t>(random_next64()),
                                          static_cast<uint32_t>(random_next64()), domain.c_str());
  }
  return message_id_text;
}

// Uses the same blank test as run does before writing each body, so the count matches the parts
// that will be written.
int32_t EmailMessage::bodies_count() const {
  return (is_blank_text(plain_body) ? 0 : 1) + (is_blank_text(html_body) ? 0 : 1) + (is_blank_text(amp_body) ? 0 : 1);
}

String EmailMessage::list_unsubscribe_text() const {
  String text = list_unsubscribe;
  // The literal "<sender>" stands for the sender's own address, or the From address when there is
  // no sender.
  if (text.equals_nocase(String("<sender>"))) text = email_address_extract(sender.length ? sender : from);
  text = trimmed(text);
  if (text.length == 0) return text;
  // Text already in angle brackets is taken as complete, which also lets a list of several
  // bracketed entries through unchanged.
  if (text.data[0] == '<' && text.data[text.length - 1] == '>') return text;
  // A bare address becomes a mailto link; anything else, such as a web address, only gets the
  // brackets.
  if (email_address_valid(text)) text.insert_string(String("mailto:"), 0);
  text.enclose_pair('<', '>');
  return text;
}
