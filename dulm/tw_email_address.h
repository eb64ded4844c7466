// E-mail addresses: parsing one recipient text (a display name with an
// address, "mailto:" links with their query, comments in parentheses, quoted
// names, courtesy titles), validity tests, and the scanner that finds
// addresses in free text.
//
// Every operation exists for 8-bit text and, with the suffix _wide, for
// UTF-16 text (Strings holding UTF-16; positions in characters); the two
// behave alike unless a comment says otherwise. The UTF-16 forms fill their
// outputs with UTF-16 text.
#pragma once

#include <cstdint>

#include "core/tw_collection.h"
#include "core/tw_hashtable.h"
#include "core/tw_string.h"

// The result of one parse.
struct EmailAddressParts {
  String display_name;  // the name part, unquoted, without the comment
  String first_name;    // the display name split at blanks, titles and suffixes removed
  String last_name;
  String address;  // the bare address
  String local_part;
  String domain;
  String comment;  // the text of a parenthesised comment after the address
  // The query of a mailto link: lower-case names, URL-decoded values.
  HashTable<String, String> parameters;

  void clear();
};

// Parses one recipient text: true when it holds a valid address and the
// display name (possibly empty) could be taken.
bool email_address_parse(EmailAddressParts* parts, const String& text);
bool email_address_parse_wide(EmailAddressParts* parts, const String& text);

// The address split at its at sign: the local part must pass
// email_local_part_valid and the domain host_name_is_valid. The outputs
// (either may be null) are set only on success.
bool email_address_split(const String& address, String* local_part, String* domain);
bool email_address_split_wide(const String& address, String* local_part, String* domain);

// Not empty, not beginning with ".", without "..", only address characters,
// at most 64 characters.
bool email_local_part_valid(const String& text);
bool email_local_part_valid_wide(const String& text);

// The bare address when the text parses, else empty.
String email_address_extract(const String& text);
String email_address_extract_wide(const String& text);
// The domain characters after the first at sign outside double quotes;
// empty without an at sign.
String email_address_domain(const String& text);
String email_address_domain_wide(const String& text);
// The text parses as a recipient (the display name is optional).
bool email_recipient_valid(const String& text);
bool email_recipient_valid_wide(const String& text);
// The text parses and its bare address is the whole text.
bool email_address_valid(const String& text);
bool email_address_valid_wide(const String& text);

// Flags of email_address_find.
constexpr uint32_t kEmailFindRecipient = 0x01;    // widen to "name <address> (comment)"
constexpr uint32_t kEmailFindQuotedName = 0x02;   // with 0x01: only a quoted name joins
constexpr uint32_t kEmailFindMailtoQuery = 0x04;  // a "?" query after the domain joins
constexpr uint32_t kEmailFindQuotesCount = 0x10;  // at signs inside double quotes are passed over

// Finds the next address in text (length units; INT_MAX measures a
// zero-terminated text) from *start on. On success *start is the first and
// *end the last unit of what was found (both inside the text). special (may
// be null) replaces the set of characters that cannot be part of an
// address's local part.
bool email_address_find(const char* text, int length, int* start, int* end, uint32_t flags, const char* special);
bool email_address_find_wide(const char16_t* text, int length, int* start, int* end, uint32_t flags,
                             const char16_t* special);

// Splits a list of recipients at "," and ";" (and at line breaks and zero
// bytes), double-quoted parts protected; pieces are trimmed and empty ones
// dropped. Returns how many were added.
int email_address_list_split(const String& text, Collection<String>& list);
int email_address_list_split_wide(const String& text, Collection<String>& list);
