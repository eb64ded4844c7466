// The framework's 130 settings: keys, display names, defaults, ranges,
// category paths of the interface editor, the editor's forms in the
// dialog-layout language, and flags (storage/tw_settings.h).
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "system/tw_os_version.h"

namespace {

// Wraps a default that is text. The type of the default becomes the type of the setting, and
// value_from_text takes any stored text for this one, the empty text included, so nothing read
// from a file is rejected for its form.
Var setting_default_text(const char* text) {
  Var v;
  v.set_cstr(text);
  return v;
}

// Wraps a Boolean default. A stored value must then be one of the words of text_is_boolean, such
// as 1, yes or on. Anything else, even the number 2, is reported and replaced by the default.
Var setting_default_bool(bool value) {
  Var v;
  v.set_bool(value);
  return v;
}

// Wraps a whole-number default. Settings that choose from a list use it too: the number of the
// entry is stored, and the entry's name written into the file by hand is no number and brings the
// default back.
Var setting_default_int(int value) {
  Var v;
  v.set_int(value);
  return v;
}

// Wraps a fractional default. A setting meant to hold fractions needs it even for a round default
// such as 1.0, because the type of the default decides to which type a stored text is converted.
Var setting_default_double(double value) {
  Var v;
  v.set_double(value);
  return v;
}

}  // namespace

// Builds the table in one fixed sequence. setting_declare appends and does not look at the index
// it is given, so the calls below must stay in the order of the constants in
// storage/tw_settings_index.h, without gaps; a new setting goes where its constant stands.
// Declaring fills in the defaults only: the current values stay null until
// settings_defaults_apply, settings_load or a store gives them one.
void settings_declare() {
  // Without this a second call would append a second set behind the first, and the indices would
  // go on finding the old records. A pointer taken from setting_find before this call must not be
  // used after it.
  settings_table_clear();
  // The last argument is a sum of flag bits. 0x4024 is 0x4000 + 0x20 + 0x4, three refresh classes,
  // of which 0x4000 is the one for fonts. As kSettingSkin is not among them, a load that gives
  // defaults to skin settings only leaves this face alone when the file lacks the key. Arial is
  // the starting value; font_faces_default_set stores an installed face over it when the chooser
  // finds one.
  setting_declare(kSettingControlFontFace, "ControlFontFace", "Control Font Face", setting_default_text("Arial"),
                  "Controls\\Font",
                  "divider; text { text='Standard Control Font'; center; large; bold; help='control font' }; text { "
                  "text='Control font face:'; widthgroup=1; right; help='control font settings' }; combo { fontspec; "
                  "samerow; help='control font settings'; tips='The font face used by all controls.' }",
                  0x4024);
  // The default is worked out while declaring: control_font_size_default asks a hook for the
  // primary screen, so that hook must be in place before settings_declare runs to have a say.
  // Without it 1920 x 1080 counts, which gives 14 points. The pair 3,50 is data of the form, while
  // control_font_size_set clamps to 2 and 50 by constants of its own, so a change of one does not
  // move the other.
  setting_declare(kSettingControlFontSize, "ControlFontSize", "Control Font Size",
                  setting_default_double(control_font_size_default()), "Controls\\Font",
                  "text { text='Control font size:'; widthgroup=1; right; help='control font' }; edit { samerow; "
                  "incdec='3,50'; help='control font settings'; tips='The size of the control font, in points.' }; "
                  "text { text='points'; samerow }",
                  0x4224);
  // 0x5024 is the 0x4024 of the face plus 0x1000, kSettingSkin. A skin file without this key
  // therefore turns bold off again when it is loaded with kSettingsLoadSkinDefaults, where the
  // face above would stay as it is.
  setting_declare(kSettingControlFontBold, "ControlFontBold", "Control Font Bold", setting_default_bool(false),
                  "Controls\\Font",
                  "checkbox { text='Control Font Bold'; help='~*~'; tips='Draw the control font in bold.' }", 0x5024);
  // Read together with bold by control_font_style_get. The two carry the same flags, so a skin
  // default load treats them alike and the style does not end up half restored.
  setting_declare(kSettingControlFontItalics, "ControlFontItalics", "Control Font Italics", setting_default_bool(false),
                  "Controls\\Font",
                  "checkbox { text='Control Font Italics'; help='~*~'; tips='Draw the control font in italics.' }",
                  0x5024);
  // The stored number is a character set, and 1 is DEFAULT_CHARSET. A negative number from a file
  // is accepted and kept; control_font_charset_get turns it into 1 on reading.
  // control_font_code_page_get derives the code page from that result and looks it up again once
  // the number has changed.
  setting_declare(kSettingControlFontCharset, "ControlFontCharset", "Control Font Character Set",
                  setting_default_int(1), "Controls\\Font",
                  "text { text='Control Font Character Set:'; widthgroup=1; right; help='~*~' }; combo { charsetspec; "
                  "samerow; help='~*~'; tips='The character set of the control font.' }",
                  0x4024);
  // font_faces_set leaves this face alone, since text in columns needs a fixed pitch;
  // font_faces_default_set fills it from a separate list of faces. 0x4020 is the fonts class plus
  // 0x20, without the 0x4 that the control font face carries.
  setting_declare(
      kSettingFixedControlFontFace, "FixedControlFontFace", "Fixed Control Font Face",
      setting_default_text("Courier New"), "Controls\\Font",
      "text { text='Fixed Control Font Face:'; widthgroup=1; right; help='~*~' }; combo { fontspec='fixed'; samerow; "
      "help='~*~'; tips='The fixed-pitch font face used where text must line up in columns.' }",
      0x4020);
  // Does not follow ControlFontBold: fixed_control_font_style_get reads this setting and adds 1
  // for it to a base of 8, so bold alone gives 9. 0x5020 is the 0x4020 of the face plus
  // kSettingSkin.
  setting_declare(kSettingFixedControlFontBold, "FixedControlFontBold", "Fixed Control Font Bold",
                  setting_default_bool(false), "Controls\\Font",
                  "checkbox { text='Fixed Control Font Bold'; help='~*~'; tips='Draw the fixed-pitch font in bold.' }",
                  0x5020);
  // Counts 2 in fixed_control_font_style_get, so italics alone give 10 and both styles together
  // 11.
  setting_declare(
      kSettingFixedControlFontItalics, "FixedControlFontItalics", "Fixed Control Font Italics",
      setting_default_bool(false), "Controls\\Font",
      "checkbox { text='Fixed Control Font Italics'; help='~*~'; tips='Draw the fixed-pitch font in italics.' }",
      0x5020);
  // One of the four faces that font_faces_set overwrites together, so a face chosen here is
  // replaced when that function runs. 0x80 is a refresh class and the only bit set: the fonts
  // class 0x4000 is not asked for, as the control font does not change.
  setting_declare(kSettingCaptionFontFace, "CaptionFontFace", "Caption Font Face", setting_default_text("Arial"),
                  "Windows\\Caption",
                  "text { text='Caption Font Face:'; widthgroup=1; right; help='~*~' }; combo { fontspec; samerow; "
                  "help='~*~'; tips='The font face of window captions.' }",
                  0x80);
  // A ratio to the caption height and not a size in points. It is a double for that reason, and it
  // need not be adjusted when CaptionHeight is changed.
  setting_declare(kSettingCaptionFontSize, "CaptionFontSize", "Caption Font Size", setting_default_double(0.5),
                  "Windows\\Caption",
                  "text { text='Caption Font Size:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
                  "help='~*~'; tips='The size of the caption font relative to the caption height.' }",
                  0x80);
  // 0x1080 is kSettingSkin plus the class 0x80. The face and the size of the caption font have
  // 0x80 alone, so a change of any of them redoes the same class, but only the two styles go back
  // to their defaults when a skin file leaves them out.
  setting_declare(kSettingCaptionFontBold, "CaptionFontBold", "Caption Font Bold", setting_default_bool(true),
                  "Windows\\Caption",
                  "checkbox { text='Caption Font Bold'; help='~*~'; tips='Draw caption text in bold.' }", 0x1080);
  setting_declare(kSettingCaptionFontItalics, "CaptionFontItalics", "Caption Font Italics", setting_default_bool(false),
                  "Windows\\Caption",
                  "checkbox { text='Caption Font Italics'; help='~*~'; tips='Draw caption text in italics.' }", 0x1080);
  // 0x21 is the class 0x20 plus 0x1, kSettingScrollAsIs: the editor stores the scroll position
  // itself, here a whole number such as 50. MenubarHeight further down has the same type, default
  // and flags.
  setting_declare(kSettingCaptionHeight, "CaptionHeight", "Caption Height", setting_default_int(50), "Windows\\Caption",
                  "text { text='Caption Height:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; limit=6; "
                  "help='~*~'; tips='The height of window captions.' }",
                  0x21);
  // The menu bar and the menus have separate keys for face and size. The size here is relative to
  // the height of the bar, while MenuFontSize is relative to the control font, so a number copied
  // from one to the other would not give the same text. The two faces are set together by
  // font_faces_set.
  setting_declare(kSettingMenubarFontFace, "MenubarFontFace", "Menu Bar Font Face", setting_default_text("Arial"),
                  "Windows\\Menu Bar",
                  "text { text='Menu Bar Font Face:'; widthgroup=1; right; help='~*~' }; combo { fontspec; samerow; "
                  "help='~*~'; tips='The font face of menu bars.' }",
                  0x80);
  setting_declare(kSettingMenubarFontSize, "MenubarFontSize", "Menu Bar Font Size", setting_default_double(0.5),
                  "Windows\\Menu Bar",
                  "text { text='Menu Bar Font Size:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
                  "help='~*~'; tips='The size of the menu bar font relative to the menu bar height.' }",
                  0x80);
  // Has the 0x1080 of the caption styles but starts as false, while CaptionFontBold starts as
  // true. A skin that leaves out both keys thus ends up, under a skin default load, with bold
  // captions over a plain menu bar.
  setting_declare(kSettingMenubarFontBold, "MenubarFontBold", "Menu Bar Font Bold", setting_default_bool(false),
                  "Windows\\Menu Bar",
                  "checkbox { text='Menu Bar Font Bold'; help='~*~'; tips='Draw menu bar text in bold.' }", 0x1080);
  setting_declare(kSettingMenubarFontItalics, "MenubarFontItalics", "Menu Bar Font Italics",
                  setting_default_bool(false), "Windows\\Menu Bar",
                  "checkbox { text='Menu Bar Font Italics'; help='~*~'; tips='Draw menu bar text in italics.' }",
                  0x1080);
  setting_declare(kSettingMenubarHeight, "MenubarHeight", "Menu Bar Height", setting_default_int(50),
                  "Windows\\Menu Bar",
                  "text { text='Menu Bar Height:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; limit=6; "
                  "help='~*~'; tips='The height of menu bars.' }",
                  0x21);
  // 0x2000 is kSettingMenuCheck alone. It lies outside kSettingRefreshMask, so a change asks for
  // no part of a window to be redone. As kSettingKeepOnReset is missing, going back to the
  // defaults of the interface turns the balloons on again.
  setting_declare(kSettingBalloonHelpEnabled, "BalloonHelpEnabled", "Show Balloon Help", setting_default_bool(true),
                  "Balloon Help",
                  "checkbox { text='Show Balloon Help'; help='~*~'; tips='Show a balloon with help when the mouse "
                  "rests on a control.' }",
                  0x2000);
  // A ratio, so the balloon text follows the control font: 0.9 of 14 points is 12.6. The class 0x4
  // is also among the bits of the control font's face, size and styles, and a change of either
  // side redoes it.
  setting_declare(kSettingBalloonHelpFontSize, "BalloonHelpFontSize", "Balloon Help Size", setting_default_double(0.9),
                  "Balloon Help",
                  "text { text='Balloon Help Size:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
                  "help='~*~'; tips='The size of balloon help text relative to the control font.' }",
                  0x4);
  // 0x2400 is kSettingMenuCheck plus 0x400, kSettingKeepOnReset. settings_load with
  // kSettingsLoadKeepOnReset passes over such a setting before it reads or applies anything, so
  // the user's choice outlives a return to the default interface.
  setting_declare(kSettingBalloonHelpHideOnMove, "BalloonHelpHideOnMove", "Movement Hides Balloon Help",
                  setting_default_bool(false), "Balloon Help",
                  "checkbox { text='Movement Hides Balloon Help'; help='~*~'; tips='Hide balloon help as soon as the "
                  "mouse moves.' }",
                  0x2400);
  // 0x400 alone: kept on a reset like the setting above, but without the checkable menu item and
  // without a refresh class.
  setting_declare(kSettingBalloonHelpCaptions, "BalloonHelpCaptions", "Show Balloon Help on Captions",
                  setting_default_bool(false), "Balloon Help",
                  "checkbox { text='Show Balloon Help on Captions'; help='~*~'; tips='Show balloon help for window "
                  "captions too.' }",
                  0x400);
  setting_declare(kSettingSelectOnPaste, "SelectOnPaste", "Select After Paste", setting_default_bool(false),
                  "Controls\\Editboxes",
                  "checkbox { text='Select After Paste'; help='~*~'; tips='Select the pasted text after pasting into "
                  "an editbox.' }",
                  0x2000);
  // The apostrophe in the tip is written twice because the form puts its texts between single
  // quotes, and one alone would end the text. 0x2080 joins the menu check with 0x80, the class
  // that the caption font settings carry too.
  setting_declare(kSettingShowSizeButtons, "ShowSizeButtons", "Show Enlarge/Shrink Buttons",
                  setting_default_bool(false), "Windows\\Caption\\Buttons",
                  "checkbox { text='Show Enlarge/Shrink Buttons'; help='~*~'; tips='Show the buttons that enlarge and "
                  "shrink a window''s interface.' }",
                  0x2080);
  // 0x1800 is kSettingSkin plus 0x800, kSettingExtraRefresh. No bit of kSettingRefreshMask is set,
  // so the editor's extra refresh is the only one these flags ask for.
  setting_declare(kSettingSeparateHot, "SeparateHot", "Separate Hot Elements", setting_default_bool(false),
                  "Skin\\Options",
                  "checkbox { text='Separate Hot Elements'; help='~*~'; tips='Give controls under the mouse colours of "
                  "their own.' }",
                  0x1800);
  // Carries the same 0x2400 as SoundDisableMW further down, so a return to the default interface
  // leaves both sound choices as the user made them.
  setting_declare(kSettingSoundEnabled, "SoundEnabled", "Sound Enabled", setting_default_bool(true), "Sound",
                  "checkbox { text='Sound Enabled'; help='~*~'; tips='Play the interface sounds.' }", 0x2400);
  // 0x8088 is 0x8000 + 0x80 + 0x8. Three refresh classes are named because the gap is used in
  // several parts of a window; with one of the bits dropped, that part would not be redone for the
  // new gap.
  setting_declare(kSettingGapFactor, "GapFactor", "Interface Gap", setting_default_double(0.25), "Controls",
                  "text { text='Interface Gap:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
                  "help='~*~'; tips='The space between controls.' }",
                  0x8088);
  setting_declare(kSettingScrollbarSize, "ScrollbarSize", "Scrollbar Size", setting_default_double(0.25),
                  "Controls\\Scrollbars",
                  "text { text='Scrollbar Size:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
                  "help='~*~'; tips='The thickness of scrollbars.' }",
                  0x8000);
  // Concerns controls, not windows: its classes are 0x8000 and 0x10, while SizableBorderThickness
  // and StaticBorderThickness carry 0x200, 0x40 and 0x20. A change here therefore asks for none of
  // the classes of the window borders.
  setting_declare(kSettingBorderThickness, "BorderThickness", "Control Border Thickness", setting_default_double(0.35),
                  "Controls",
                  "text { text='Control Border Thickness:'; widthgroup=1; right; help='~*~' }; edit { samerow; "
                  "limit=8; help='~*~'; tips='The thickness of control borders.' }",
                  0x8010);
  // The key says Black where the label says Dark. The label can be reworded freely, but the key is
  // what existing files contain: under a new key the old line would no longer be found, and a load
  // at start-up would apply the default. 0x9008 is 0x8000 + 0x1000 + 0x8.
  setting_declare(
      kSettingBlackControlEdge, "BlackControlEdge", "Dark Control Edge", setting_default_bool(true), "Controls",
      "checkbox { text='Dark Control Edge'; help='~*~'; tips='Draw a dark line around controls.' }", 0x9008);
  // 0x8 only, without the kSettingSkin that the edge setting above has. A skin file that says
  // nothing about it leaves the current choice in place.
  setting_declare(
      kSettingEnhancedBorders, "EnhancedBorders", "Enhanced 3D Borders", setting_default_bool(true), "Controls",
      "checkbox { text='Enhanced 3D Borders'; help='~*~'; tips='Draw control borders with a three-dimensional look.' }",
      0x8);
  // The number in brackets is what gets stored, so 2 is Transparent, and entries can change their
  // place or wording without touching saved files. The key sounds like a Boolean but the default
  // is a number: the word yes in a file is refused and gives 2. 0x9810 is 0x8000 + 0x1000 + 0x800
  // + 0x10, so it belongs to the skin and has the extra refresh.
  setting_declare(
      kSettingBorderlessCheckboxes, "BorderlessCheckboxes", "Checkbox Appearance", setting_default_int(2),
      "Controls\\Buttons",
      "text { text='Checkbox Appearance:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='id'; "
      "entries='Bordered[0],Borderless[1],Transparent[2]'; help='~*~'; tips='How checkboxes are drawn.' }",
      0x9810);
  // The same three looks, default and flags as for checkboxes, under a key of its own, so the two
  // kinds of button can differ. A new look would need the same id in both lists to keep them
  // alike.
  setting_declare(
      kSettingBorderlessRadios, "BorderlessRadios", "Radio Appearance", setting_default_int(2), "Controls\\Buttons",
      "text { text='Radio Appearance:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='id'; "
      "entries='Bordered[0],Borderless[1],Transparent[2]'; help='~*~'; tips='How radio buttons are drawn.' }",
      0x9810);
  // Flags 0 mean no refresh, no menu item and no place in the skin. Such a setting is still
  // loaded, stored and broadcast like the others, and it returns to its default on a reset.
  setting_declare(kSettingMinimizeOnDClick, "MinimizeOnDClick", "Minimize On Double Click", setting_default_bool(false),
                  "Windows\\Caption",
                  "checkbox { text='Minimize On Double Click'; help='~*~'; tips='Minimize a window when its caption is "
                  "double-clicked.' }",
                  0);
  // An abstract thickness, not pixels: tws_window_border_thickness_sizable_get multiplies it by
  // 1.1, the control font size and the DPI over 72, so the border grows with the font. The result
  // is held to 1 to 100 pixels, whatever number the file has. 0x1260 is kSettingSkin plus the
  // classes 0x200, 0x40 and 0x20.
  setting_declare(kSettingSizableBorderThickness, "SizableBorderThickness", "Sizable Border Thickness",
                  setting_default_double(0.25), "Windows",
                  "text { text='Sizable Border Thickness:'; widthgroup=1; right; help='~*~' }; edit { samerow; "
                  "limit=8; help='~*~'; tips='The thickness of the border of windows that can be resized.' }",
                  0x1260);
  // The same default as for sizable windows still gives a border that is thinner or equal, as its
  // getter uses the factor 0.9 in place of 1.1. A value of 0 does not remove the border: the
  // getter does not go below 1 pixel.
  setting_declare(kSettingStaticBorderThickness, "StaticBorderThickness", "Static Border Thickness",
                  setting_default_double(0.25), "Windows",
                  "text { text='Static Border Thickness:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
                  "help='~*~'; tips='The thickness of the border of windows that cannot be resized.' }",
                  0x1260);
  setting_declare(
      kSettingBlackWindowEdge, "BlackWindowEdge", "Black Window Edge", setting_default_bool(true), "Windows",
      "checkbox { text='Black Window Edge'; help='~*~'; tips='Draw a black line around windows.' }", 0x1080);
  // 0x400 alone: a port has nothing to redraw, and a return to the default interface must not undo
  // the mail account. The server, the user name and the password that follow carry the same bit.
  setting_declare(kSettingSMTP_Port, "SMTP_Port", "SMTP Port", setting_default_int(25), "Networking\\SMTP",
                  "text { text='SMTP Port:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; limit=6; "
                  "help='~*~'; tips='The port of the SMTP server, usually 25, 465 or 587.' }",
                  0x400);
  setting_declare(kSettingSMTP_Server, "SMTP_Server", "SMTP Server Name", setting_default_text(""), "Networking\\SMTP",
                  "text { text='SMTP Server Name:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=255; "
                  "help='~*~'; tips='The name of the SMTP server that sends e-mail.' }",
                  0x400);
  setting_declare(kSettingSMTP_UserName, "SMTP_UserName", "SMTP User Name", setting_default_text(""),
                  "Networking\\SMTP",
                  "text { text='SMTP User Name:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=255; "
                  "help='~*~'; tips='If the SMTP server requires authentication, enter the user name here.' }",
                  0x400);
  // 0x100400 is kSettingPassword plus kSettingKeepOnReset. setting_value_encode encrypts the text
  // before it goes into settings.ini, and with no usable key nothing is written. kSettingEscaped
  // is absent, so the text is cut at its first line break before it is encrypted. When a stored
  // form does not decrypt, the empty default takes its place and the password has to be entered
  // again.
  setting_declare(kSettingSMTP_Password, "SMTP_Password", "SMTP Password", setting_default_text(""), "Networking\\SMTP",
                  "text { text='Password:'; widthgroup=1; right }; edit { samerow; password; limit=128; help='SMTP "
                  "password'; tips='If the SMTP server requires authentication, enter the password here.' }",
                  0x100400);
  setting_declare(kSettingSMTP_Authenticated, "SMTP_Authenticated", "SMTP Authentication", setting_default_int(0),
                  "Networking\\SMTP",
                  "text { text='SMTP Authentication:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; "
                  "limit=6; help='~*~'; tips='How to authenticate with the SMTP server.' }",
                  0x400);
  // The null category keeps the four POP3 settings out of the interface editor, which is why their
  // forms are empty. They are loaded, stored and broadcast like the others, so they are changed by
  // index from code or by key in settings.ini.
  setting_declare(kSettingSMTP_POP3_Server, "SMTP_POP3_Server", "SMTP POP3 Server", setting_default_text(""), nullptr,
                  "", 0x400);
  // 110 is the standard port of POP3. The type is a number, as for SMTP_Port, so text that is not
  // one brings 110 back.
  setting_declare(kSettingSMTP_POP3_Port, "SMTP_POP3_Port", "SMTP POP3 Port", setting_default_int(110), nullptr, "",
                  0x400);
  setting_declare(kSettingSMTP_POP3_UserName, "SMTP_POP3_UserName", "SMTP POP3 User Name", setting_default_text(""),
                  nullptr, "", 0x400);
  // Encrypted like SMTP_Password through the bit 0x100000. The bit must stay once files exist:
  // without it the next store would write plain text, and an encrypted line, marker and hex digits
  // included, would be read as the password itself.
  setting_declare(kSettingSMTP_POP3_Password, "SMTP_POP3_Password", "SMTP POP3 Password", setting_default_text(""),
                  nullptr, "", 0x100400);
  // A multiline field, hence 0x10000, kSettingEscaped: a carriage return and line feed between two
  // entries are stored as \0D\0A on one line of the file. Without the flag setting_value_encode
  // would cut the text at the first line break and keep the first entry only. 0x400 keeps the list
  // on a reset.
  setting_declare(kSettingDNS_Address, "DNS_Address", "DNS IP Addresses", setting_default_text(""), "Networking\\DNS",
                  "text { text='DNS IP Addresses:' }; edit { multiline; depend_cb=2; help='DNS IP addresses'; "
                  "tips='The IP addresses of one or more DNS servers.' }",
                  0x10400);
  // dns_port_get repairs the number on reading: 0, -1 or 70000 in the file is used as 53, while
  // the setting itself keeps what was written. Code that reads the index directly has to check the
  // range itself.
  setting_declare(kSettingDNS_Port, "DNS_Port", "DNS Port", setting_default_int(53), "Networking\\DNS",
                  "text { text='DNS Port:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; limit=6; "
                  "help='~*~'; tips='The port of the DNS servers, usually 53.' }",
                  0x400);
  // 0x40000 is kSettingThousandths: the form counts in seconds, the value in milliseconds.
  // default_apply turns 30 into 30000, which is what dns_timeout_get returns and what a store of
  // the current value writes. A number read from the file is not multiplied again, so a
  // hand-written 30 means 30 milliseconds and not half a minute.
  setting_declare(kSettingDNS_Timeout, "DNS_Timeout", "DNS Timeout", setting_default_int(30), "Networking\\DNS",
                  "text { text='DNS Timeout:'; widthgroup=1; right }; edit { samerow; limit=5; help='DNS timeout'; "
                  "incdec; tips='The maximum number of seconds that a DNS server has to respond to a request.  After "
                  "this time period, a \"Timeout Error\" will occur and the request will fail.  This should never be "
                  "set to less than 10.' }; text { text='seconds'; samerow }",
                  0x40400);
  // This switch and AutoDetectDNS below are stored independently, and both start as true. Neither
  // clears DNS_Address, so a list entered earlier is still there when they are switched off.
  setting_declare(kSettingUse_OS_DNS, "Use_OS_DNS", "Automatic DNS", setting_default_bool(true), "Networking\\DNS",
                  "checkbox { text='Automatic DNS'; help='~*~'; tips='Let the operating system resolve names instead "
                  "of the DNS servers above.' }",
                  0x400);
  setting_declare(kSettingAutoDetectDNS, "AutoDetectDNS", "Auto-Detect DNS Settings", setting_default_bool(true),
                  "Networking\\DNS",
                  "checkbox { text='Auto-Detect DNS Settings'; help='~*~'; tips='Find the DNS servers of this computer "
                  "automatically.' }",
                  0x400);
  // The file holds the id, 96, 97 or 98. Loading asks only for a number and does not compare it
  // with the entries, so a hand-written 5 arrives as 5, and code that uses the value needs an
  // answer for an unknown id. MenubarJustify uses the same three ids.
  setting_declare(
      kSettingCaptionJustify, "CaptionJustify", "Caption Justification", setting_default_int(96), "Windows\\Caption",
      "text { text='Caption Justification:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='id'; "
      "entries='Left[96],Center[97],Right[98]'; help='~*~'; tips='Where the caption text of a window is placed.' }",
      0x80);
  // The bounds pass through setting_default_double like the default, so that all three have the
  // type of the value. The form is a scroll field, which needs two ends, here 0 and 1. The range
  // says nothing about the file: a 3 read from there becomes the value. 0x8200 is the classes
  // 0x8000 and 0x200.
  setting_declare_ranged(kSettingToolbarHeight, "ToolbarHeight", "Toolbar Height", setting_default_double(0.25),
                         setting_default_double(0.0), setting_default_double(1.0), "Windows\\Toolbar",
                         "text { text='Toolbar height:'; widthgroup=1; right; help='~*~' }; scroll { samerow; "
                         "help='toolbar height'; tips='The height of toolbars.' }",
                         0x8200);
  // 0x1008, kSettingSkin plus the class 0x8, is shared by many settings from here on: a skin
  // default load restores them when the file leaves them out, and a change redoes that single
  // class.
  setting_declare(kSettingBlackToolbarEdge, "BlackToolbarEdge", "Black Toolbar Edge", setting_default_bool(false),
                  "Windows\\Toolbar",
                  "checkbox { text='Black Toolbar Edge'; help='~*~'; tips='Draw a black line around toolbars.' }",
                  0x1008);
  // 0x2020 is a menu check plus 0x20, the class that CaptionHeight carries as well. It is no skin
  // setting, so a skin file without the key does not switch a large icon off.
  setting_declare(kSettingLargeCaptionIcon, "LargeCaptionIcon", "Large Caption Icon", setting_default_bool(false),
                  "Windows\\Caption",
                  "checkbox { text='Large Caption Icon'; help='~*~'; tips='Show a large icon in window captions.' }",
                  0x2020);
  // Not a size in points: menu_font_points_get computes (value x 3 + 0.25) x the control font size
  // x 1.08. Over the range from 0 to 1 the bracket runs from 0.25 to 3.25. The default 0.25 makes
  // it 1, so a control font of 14 points gives menus of 15.12 points.
  setting_declare_ranged(kSettingMenuFontSize, "MenuFontSize", "Menu Font Size", setting_default_double(0.25),
                         setting_default_double(0.0), setting_default_double(1.0), "Menus",
                         "text { text='Menu Font Size:'; widthgroup=1; right; help='~*~' }; scroll { samerow; "
                         "help='~*~'; tips='The size of the menu font relative to the control font.' }",
                         0);
  // Written by font_faces_set along with the control, caption and menu bar faces. Its flags are 0
  // where the menu bar face has 0x80, so a change of this face alone asks for no refresh of open
  // windows.
  setting_declare(kSettingMenuFontFace, "MenuFontFace", "Menu Font Face", setting_default_text("Arial"), "Menus",
                  "text { text='Menu Font Face:'; widthgroup=1; right; help='~*~' }; combo { fontspec; samerow; "
                  "help='~*~'; tips='The font face of menus.' }",
                  0);
  // A share between 0 and 1, not pixels. The class is 0x80 as for the other caption button
  // settings, while the toolbar measures with the same range use 0x200.
  setting_declare_ranged(kSettingCaptionButtonWidth, "CaptionButtonWidth", "Caption Button Width",
                         setting_default_double(0.25), setting_default_double(0.0), setting_default_double(1.0),
                         "Windows\\Caption\\Buttons",
                         "text { text='Caption Button Width:'; widthgroup=1; right; help='~*~' }; scroll { samerow; "
                         "help='~*~'; tips='The width of caption buttons.' }",
                         0x80);
  // 0x1808 differs from the 0x1800 of SeparateHot by the class 0x8, so a change here redoes that
  // class besides the editor's extra refresh.
  setting_declare(
      kSettingSeparateFocus, "SeparateFocus", "Separate Focus Elements", setting_default_bool(false), "Skin\\Options",
      "checkbox { text='Separate Focus Elements'; help='~*~'; tips='Give focused controls colours of their own.' }",
      0x1808);
  // The sense is negative: true means the wheel does nothing to the selection, and the default
  // false leaves the wheel working. The menu check 0x2000 thus shows a tick when the wheel is
  // ignored.
  setting_declare(kSettingCBIgnoreWheel, "CBIgnoreWheel", "Comboboxes Ignore Mouse Wheel", setting_default_bool(false),
                  "Controls\\Comboboxes",
                  "checkbox { text='Comboboxes Ignore Mouse Wheel'; help='~*~'; tips='Comboboxes do not change their "
                  "selection with the mouse wheel.' }",
                  0x2000);
  // The key speaks of a control box and the label of a groupbox; both name this one setting.
  // 0x8010 is the same as for BorderThickness, so both thicknesses redo the same classes, but only
  // this one is declared with a range.
  setting_declare_ranged(kSettingControlBoxThickness, "ControlBoxThickness", "Groupbox Thickness",
                         setting_default_double(0.25), setting_default_double(0.0), setting_default_double(1.0),
                         "Controls\\Groupboxes",
                         "text { text='Groupbox Thickness:'; widthgroup=1; right; help='~*~' }; scroll { samerow; "
                         "help='~*~'; tips='The thickness of groupbox frames.' }",
                         0x8010);
  // Only 0x200 is set, while ToolbarHeight adds 0x8000 to it: a change of the padding redoes one
  // class less than a change of the height.
  setting_declare_ranged(kSettingToolbarGap, "ToolbarGap", "Toolbar Padding", setting_default_double(0.2),
                         setting_default_double(0.0), setting_default_double(1.0), "Windows\\Toolbar",
                         "text { text='Toolbar Padding:'; widthgroup=1; right; help='~*~' }; scroll { samerow; "
                         "help='~*~'; tips='The space around toolbar buttons.' }",
                         0x200);
  // Adds kSettingSkin to the 0x200 of the padding. Under a skin default load a missing
  // ToolbarBorder goes back to 0.2, while a missing ToolbarGap keeps what the user had.
  setting_declare_ranged(kSettingToolbarBorder, "ToolbarBorder", "Toolbar Border Thickness",
                         setting_default_double(0.2), setting_default_double(0.0), setting_default_double(1.0),
                         "Windows\\Toolbar",
                         "text { text='Toolbar Border Thickness:'; widthgroup=1; right; help='~*~' }; scroll { "
                         "samerow; help='~*~'; tips='The thickness of toolbar borders.' }",
                         0x1200);
  // With storage='index' the entries carry no ids, and the saved number follows from the order of
  // the words. A new entry therefore belongs at the end; put in front, it would give the numbers
  // in existing files another meaning.
  setting_declare(
      kSettingEditboxTextDragable, "EditboxTextDragable", "Editbox Drag and Drop", setting_default_int(1),
      "Controls\\Editboxes",
      "text { text='Editbox Drag and Drop:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='index'; "
      "entries='Disabled,Copy,Move'; help='~*~'; tips='What dragging selected text in an editbox does.' }",
      0);
  // The settings whose keys begin with BA_ each hold the number of a stock glyph, picked in a
  // glyph field of the form. Those of the six caption buttons have 0x80 alone, so a change redoes
  // the class of the captions, and a skin default load leaves them as they are.
  setting_declare(kSettingBA_Close, "BA_Close", "Close Button Appearance", setting_default_int(1),
                  "Windows\\Caption\\Buttons",
                  "text { text='Close Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the close button.' }",
                  0x80);
  setting_declare(kSettingBA_Minimize, "BA_Minimize", "Minimize Button Appearance", setting_default_int(20),
                  "Windows\\Caption\\Buttons",
                  "text { text='Minimize Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the minimize button.' }",
                  0x80);
  setting_declare(kSettingBA_Maximize, "BA_Maximize", "Maximize Button Appearance", setting_default_int(18),
                  "Windows\\Caption\\Buttons",
                  "text { text='Maximize Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the maximize button.' }",
                  0x80);
  // Glyph 19, with a key apart from BA_Maximize and its 18. Changing the one does not change the
  // other, so a matching pair has to be set in two steps.
  setting_declare(kSettingBA_Unmaximize, "BA_Unmaximize", "Unmaximize Button Appearance", setting_default_int(19),
                  "Windows\\Caption\\Buttons",
                  "text { text='Unmaximize Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the unmaximize button.' }",
                  0x80);
  setting_declare(kSettingBA_Enlarge, "BA_Enlarge", "Enlarge Button Appearance", setting_default_int(21),
                  "Windows\\Caption\\Buttons",
                  "text { text='Enlarge Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the enlarge button.' }",
                  0x80);
  // Glyph 25 is also the default of the two combobox list buttons below. The three keys are
  // independent, so another glyph for this button leaves the comboboxes alone.
  setting_declare(kSettingBA_Shrink, "BA_Shrink", "Shrink Button Appearance", setting_default_int(25),
                  "Windows\\Caption\\Buttons",
                  "text { text='Shrink Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the shrink button.' }",
                  0x80);
  // The scrollbar glyphs have 0x1008 where the caption buttons have 0x80: they go with the skin
  // and with the class 0x8. X1 is the left end and X2 the right, as Y1 and Y2 below are the upper
  // and the lower end.
  setting_declare(kSettingBA_ScrollbarX1, "BA_ScrollbarX1", "Scroll-Left Button Appearance", setting_default_int(73),
                  "Controls\\Scrollbars",
                  "text { text='Scroll-Left Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the scroll-left button.' }",
                  0x1008);
  setting_declare(kSettingBA_ScrollbarX2, "BA_ScrollbarX2", "Scroll-Right Button Appearance", setting_default_int(69),
                  "Controls\\Scrollbars",
                  "text { text='Scroll-Right Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the scroll-right button.' }",
                  0x1008);
  setting_declare(kSettingBA_ScrollbarY1, "BA_ScrollbarY1", "Scroll-Up Button Appearance", setting_default_int(67),
                  "Controls\\Scrollbars",
                  "text { text='Scroll-Up Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the scroll-up button.' }",
                  0x1008);
  setting_declare(kSettingBA_ScrollbarY2, "BA_ScrollbarY2", "Scroll-Down Button Appearance", setting_default_int(71),
                  "Controls\\Scrollbars",
                  "text { text='Scroll-Down Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the scroll-down button.' }",
                  0x1008);
  // Dynamic and static comboboxes have a key each, with the same default and the same flags. 0x8
  // without kSettingSkin means that a skin file without these keys keeps the glyphs in use, unlike
  // those of the scrollbars.
  setting_declare(
      kSettingBA_Dropdown_D, "BA_Dropdown_D", "Dynamic Combobox List Button Appearance", setting_default_int(25),
      "Controls\\Comboboxes",
      "text { text='Dynamic Combobox List Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
      "help='button appearance'; tips='The stock glyph drawn for the dynamic combobox list button.' }",
      0x8);
  setting_declare(
      kSettingBA_Dropdown_S, "BA_Dropdown_S", "Static Combobox List Button Appearance", setting_default_int(25),
      "Controls\\Comboboxes",
      "text { text='Static Combobox List Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
      "help='button appearance'; tips='The stock glyph drawn for the static combobox list button.' }",
      0x8);
  // The only glyph setting with flags 0, in line with MenuFontFace: a change is stored and
  // broadcast but names no class to redo.
  setting_declare(kSettingBA_Submenu, "BA_Submenu", "Submenu Button Appearance", setting_default_int(23), "Menus",
                  "text { text='Submenu Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the submenu button.' }",
                  0);
  // Glyph 76 here and 77 for the vertical button below are further keys beside the four end
  // glyphs, with the same 0x1008, so a skin default load restores all six scrollbar glyphs
  // together.
  setting_declare(kSettingBA_ScrollButtonX, "BA_ScrollButtonX", "Horizontal Scroll Button Appearance",
                  setting_default_int(76), "Controls\\Scrollbars",
                  "text { text='Horizontal Scroll Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { "
                  "samerow; help='button appearance'; tips='The stock glyph drawn for the horizontal scroll button.' }",
                  0x1008);
  setting_declare(kSettingBA_ScrollButtonY, "BA_ScrollButtonY", "Vertical Scroll Button Appearance",
                  setting_default_int(77), "Controls\\Scrollbars",
                  "text { text='Vertical Scroll Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { "
                  "samerow; help='button appearance'; tips='The stock glyph drawn for the vertical scroll button.' }",
                  0x1008);
  // The marks of the primary sort are glyphs 49 and 45. Those of the secondary sort are declared
  // much further down and cannot simply be moved up beside them: the position is the index, so
  // every setting in between would shift.
  setting_declare(
      kSettingBA_SortAscending, "BA_SortAscending", "Sort Indicator - Primary Ascending", setting_default_int(49),
      "Controls\\Tables",
      "text { text='Sort Indicator - Primary Ascending:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
      "help='button appearance'; tips='The stock glyph drawn for the sort indicator, primary ascending.' }",
      0x8);
  setting_declare(
      kSettingBA_SortDescending, "BA_SortDescending", "Sort Indicator - Primary Descending", setting_default_int(45),
      "Controls\\Tables",
      "text { text='Sort Indicator - Primary Descending:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
      "help='button appearance'; tips='The stock glyph drawn for the sort indicator, primary descending.' }",
      0x8);
  setting_declare(kSettingBA_Increment, "BA_Increment", "Increment Button Appearance", setting_default_int(2),
                  "Controls\\Editboxes",
                  "text { text='Increment Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the increment button.' }",
                  0x8);
  setting_declare(kSettingBA_Decrement, "BA_Decrement", "Decrement Button Appearance", setting_default_int(3),
                  "Controls\\Editboxes",
                  "text { text='Decrement Button Appearance:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
                  "help='button appearance'; tips='The stock glyph drawn for the decrement button.' }",
                  0x8);
  setting_declare(kSettingDisableMenuIcons, "DisableMenuIcons", "Disable Menu Icons", setting_default_bool(false),
                  "Menus", "checkbox { text='Disable Menu Icons'; help='~*~'; tips='Show no icons in menus.' }", 0);
  // A number with two choices rather than a Boolean, so the file must hold a number: the word on,
  // which a Boolean setting takes, is refused here and gives 0. It is a checkable menu item all
  // the same, through 0x2000.
  setting_declare(kSettingAutoIndent, "AutoIndent", "Auto-Indent", setting_default_int(0), "Controls\\Editboxes",
                  "text { text='Auto-Indent:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='index'; "
                  "entries='Disabled,Enabled'; help='~*~'; tips='Whether a new line in an editbox takes the "
                  "indentation of the line above.' }",
                  0x2000);
  setting_declare(kSettingSC_Language, "SC_Language", "Spell Checker Language", setting_default_int(0), "Spell Checker",
                  "text { text='Spell Checker Language:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; "
                  "limit=6; help='~*~'; tips='The language of the spell checker.' }",
                  0);
  // Class 0x8000, while DisableMenuIcons above has flags 0: switching the icons of buttons asks
  // for open windows to be redone, switching those of menus does not.
  setting_declare(kSettingNoButtonIcons, "NoButtonIcons", "Disable Button Icons", setting_default_bool(false),
                  "Controls\\Buttons",
                  "checkbox { text='Disable Button Icons'; help='~*~'; tips='Show no icons on buttons.' }", 0x8000);
  setting_declare(
      kSettingMenubarJustify, "MenubarJustify", "Menu Bar Justification", setting_default_int(96), "Windows\\Menu Bar",
      "text { text='Menu Bar Justification:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='id'; "
      "entries='Left[96],Center[97],Right[98]'; help='~*~'; tips='Where the menu bar places its entries.' }",
      0x80);
  // The width and the look of the dividers are two settings: this one with a range and the class
  // 0x8000, and TableDividerStyle further down with 0x1008. Only the look goes back to its default
  // when a skin file says nothing.
  setting_declare_ranged(kSettingTableDividerWidth, "TableDividerWidth", "Table Divider Width",
                         setting_default_double(0.25), setting_default_double(0.0), setting_default_double(1.0),
                         "Controls\\Tables",
                         "text { text='Table Divider Width:'; widthgroup=1; right; help='~*~' }; scroll { samerow; "
                         "help='~*~'; tips='The width of the dividers between table columns.' }",
                         0x8000);
  // Independent of the highlight setting that follows: both can be on at once, and neither store
  // touches the other.
  setting_declare(kSettingBoxTextShadow, "BoxTextShadow", "Groupbox Text Shadow", setting_default_bool(false),
                  "Controls\\Groupboxes",
                  "checkbox { text='Groupbox Text Shadow'; help='~*~'; tips='Draw a shadow under groupbox text.' }",
                  0x1008);
  setting_declare(
      kSettingBoxTextHilite, "BoxTextHilite", "Groupbox Text Highlight", setting_default_bool(false),
      "Controls\\Groupboxes",
      "checkbox { text='Groupbox Text Highlight'; help='~*~'; tips='Draw a highlight behind groupbox text.' }", 0x1008);
  // This is the switch, and the seconds are in BalloonTimeout right below. Both are labelled
  // Balloon Timeout, so only the keys tell them apart. Switching the timeout off keeps the number
  // of seconds for later.
  setting_declare(kSettingUseBalloonTimeout, "UseBalloonTimeout", "Balloon Timeout", setting_default_bool(false),
                  "Balloon Help",
                  "checkbox { text='Balloon Timeout'; help='~*~'; tips='Hide balloon help after a while.' }", 0x400);
  // Stored in whole seconds, since kSettingThousandths is not set: settings.ini holds 15 and
  // setting_int_get returns 15. DNS_Timeout is entered in seconds too but arrives in milliseconds,
  // so the two must not be handled alike.
  setting_declare(kSettingBalloonTimeout, "BalloonTimeout", "Balloon Timeout", setting_default_int(15), "Balloon Help",
                  "text { text='Balloon Timeout:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; limit=6; "
                  "help='~*~'; tips='The number of seconds after which balloon help hides.' }",
                  0x400);
  // A count of characters and so a whole number. The setting below does the same work for
  // proportional fonts as a ratio to the font size and is a double, which is why the two cannot
  // share one key.
  setting_declare(
      kSettingTabDistanceFixed, "TabDistanceFixed", "Tab Distance - Fixed-Pitch", setting_default_int(8),
      "Controls\\Editboxes",
      "text { text='Tab Distance - Fixed-Pitch:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; limit=6; "
      "help='~*~'; tips='The distance between tab stops, in characters, for fixed-pitch fonts.' }",
      0x8000);
  setting_declare(
      kSettingTabDistanceVariable, "TabDistanceVariable", "Tab Distance - Variable-Pitch", setting_default_double(1.0),
      "Controls\\Editboxes",
      "text { text='Tab Distance - Variable-Pitch:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
      "help='~*~'; tips='The distance between tab stops, relative to the font size, for proportional fonts.' }",
      0x8000);
  // 5 is Dome; the static windows below start with 0, Solid. The list of seven looks appears three
  // times, for sizable, static and menu borders, with the same ids. A new look should get an
  // unused id in all three, as a changed id would alter what existing files mean.
  setting_declare(kSettingBorderTypeSizable, "BorderTypeSizable", "Border Type - Sizable", setting_default_int(5),
                  "Windows",
                  "text { text='Border Type - Sizable:'; widthgroup=1; right; help='~*~' }; combo { samerow; "
                  "storage='id'; entries='Solid[0],Outset[1],Inset[2],Peak[3],Valley[4],Dome[5],Bowl[6]'; help='~*~'; "
                  "tips='The look of the border of windows that can be resized.' }",
                  0x1080);
  setting_declare(kSettingBorderTypeStatic, "BorderTypeStatic", "Border Type - Static", setting_default_int(0),
                  "Windows",
                  "text { text='Border Type - Static:'; widthgroup=1; right; help='~*~' }; combo { samerow; "
                  "storage='id'; entries='Solid[0],Outset[1],Inset[2],Peak[3],Valley[4],Dome[5],Bowl[6]'; help='~*~'; "
                  "tips='The look of the border of windows that cannot be resized.' }",
                  0x1080);
  // 0x1800 as for SeparateHot: part of the skin, with the extra refresh of the editor and no
  // refresh class.
  setting_declare(kSettingMenuGutter, "MenuGutter", "Show Menu Gutter", setting_default_bool(false), "Menus",
                  "checkbox { text='Show Menu Gutter'; help='~*~'; tips='Show a gutter beside menu entries.' }",
                  0x1800);
  // 0x1000 alone: the menu border goes with the skin but names no class to redo, where the window
  // border types with 0x1080 do. The default 1 is Outset.
  setting_declare(kSettingMenuBorderType, "MenuBorderType", "Menu Border Type", setting_default_int(1), "Menus",
                  "text { text='Menu Border Type:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='id'; "
                  "entries='Solid[0],Outset[1],Inset[2],Peak[3],Valley[4],Dome[5],Bowl[6]'; help='~*~'; tips='The look "
                  "of the border of menus.' }",
                  0x1000);
  setting_declare(kSettingBlackMenuEdge, "BlackMenuEdge", "Black Menu Edge", setting_default_bool(true), "Menus",
                  "checkbox { text='Black Menu Edge'; help='~*~'; tips='Draw a black line around menus.' }", 0x1000);
  // 255 is Auto, and the other ids are 3, 4 and 5, so the number must be compared with an id and
  // never be used as a position in the list. 0x2C008 is 0x20000 + 0x8000 + 0x4000 + 0x8, four
  // refresh classes. Here 0x20000 is a refresh class; the same number among the load flags is
  // kSettingsLoadDefaults, and the two sets must not be mixed.
  setting_declare(kSettingAntialias3, "Antialias3", "Anti-Alias", setting_default_int(255), "Controls\\Font",
                  "text { text='Anti-Alias:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='id'; "
                  "entries='Auto[255],None[3],Normal[4],ClearType[5]'; help='anti-alias'; tips='The method by which "
                  "all fonts are smoothed to improve appearance.' }",
                  0x2C008);
  setting_declare(kSettingCaretWidth2, "CaretWidth2", "Caret Width", setting_default_double(0.115),
                  "Controls\\Editboxes",
                  "text { text='Caret Width:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; help='~*~'; "
                  "tips='The width of the text caret.' }",
                  0);
  // The default depends on the system: a major version above 4 gives 2, High, and a lower one 1,
  // Medium. The choice is made once, when the table is declared. A number in settings.ini takes
  // its place, and a reset brings back the one worked out here.
  setting_declare(kSettingControlIconQuality, "ControlIconQuality", "Icon Quality",
                  setting_default_int(os_version_info_get().version.dwMajorVersion > 4 ? 2 : 1), "Controls",
                  "text { text='Icon Quality:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='id'; "
                  "entries='Low[0],Medium[1],High[2]'; help='~*~'; tips='The quality with which icons are scaled to "
                  "the control font.' }",
                  0x88);
  setting_declare(
      kSettingMenubarDivider, "MenubarDivider", "Menu Bar Divider", setting_default_bool(false), "Windows\\Menu Bar",
      "checkbox { text='Menu Bar Divider'; help='~*~'; tips='Draw a divider under the menu bar.' }", 0x1080);
  // The sense is negative: false lets message windows sound. It does not alter SoundEnabled, which
  // is a setting of its own, so both have to be looked at before a message window plays anything.
  setting_declare(
      kSettingSoundDisableMW, "SoundDisableMW", "Mute Message Window Sounds", setting_default_bool(false), "Sound",
      "checkbox { text='Mute Message Window Sounds'; help='~*~'; tips='Play no sounds when message windows open.' }",
      0x2400);
  // Milliseconds in the form as well as in the file, so kSettingThousandths is not needed and 200
  // stays 200. BalloonTimeout counts seconds, so the two differ by a factor of 1000 when they are
  // compared or added.
  setting_declare(kSettingBalloonDelay, "BalloonDelay", "Balloon Delay", setting_default_int(200), "Balloon Help",
                  "text { text='Balloon Delay:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; limit=6; "
                  "help='~*~'; tips='The number of milliseconds the mouse must rest before balloon help shows.' }",
                  0);
  // The ids start at 1 here and do not match those of the border lists: 4 is Dome in this list but
  // Valley there. A number must not be carried over from a border setting to this one.
  setting_declare(kSettingTableDividerStyle, "TableDividerStyle", "Table Divider Style", setting_default_int(4),
                  "Controls\\Tables",
                  "text { text='Table Divider Style:'; widthgroup=1; right; help='~*~' }; combo { samerow; "
                  "storage='id'; entries='Solid[1],Outset[2],Inset[3],Dome[4],Bowl[5]'; help='~*~'; tips='The look of "
                  "the dividers between table columns.' }",
                  0x1008);
  setting_declare(kSettingCaptionShadow, "CaptionShadow", "Caption Shadow", setting_default_bool(false),
                  "Windows\\Caption",
                  "checkbox { text='Caption Shadow'; help='~*~'; tips='Draw a shadow under caption text.' }", 0x1080);
  // nc_appearance_framework_get turns this into yes or no: 1 is the system, 0 goes by the Windows
  // version, and other numbers, the default 2 among them, let the framework draw. A change swaps
  // the whole frame, hence the seven refresh classes in 0x2082F0: 0x200000 for the non-client
  // frame, then 0x8000, 0x200, 0x80, 0x40, 0x20 and 0x10.
  setting_declare(kSettingNCAppearance, "NCAppearance", "Nonclient Appearance", setting_default_int(2), "Windows",
                  "text { text='Nonclient Appearance:'; widthgroup=1; right; help='~*~' }; combo { samerow; "
                  "storage='id'; entries='Auto[0],System[1],Tarnwick[2]'; help='~*~'; tips='Determines if a window''s "
                  "caption and border are drawn by the operating system or Tarnwick.' }",
                  0x2082F0);
  setting_declare(
      kSettingAlternatingRows, "AlternatingRows", "Alternating Row Colors", setting_default_bool(true),
      "Controls\\Tables",
      "checkbox { text='Alternating Row Colors'; help='~*~'; tips='Give every other table row another colour.' }",
      0x1008);
  // 0x9008 adds 0x8000 to the 0x1008 of the alternating rows. TableDividerWidth and TablePaddingY
  // carry that class as well, so a change of row lines redoes what those two measures redo.
  setting_declare(kSettingRowDividers, "RowDividers", "Row Dividers", setting_default_bool(true), "Controls\\Tables",
                  "checkbox { text='Row Dividers'; help='~*~'; tips='Draw lines between table rows.' }", 0x9008);
  setting_declare(kSettingMenuSlide, "MenuSlide", "Menu Slide", setting_default_bool(true), "Menus",
                  "checkbox { text='Menu Slide'; help='~*~'; tips='Slide menus open.' }", 0x2000);
  // prompt_date_format_set changes it from code as well. That goes through setting_store, so the
  // file and the broadcast follow in the same way as after a change in the menu.
  setting_declare(kSettingPromptDateFormat, "PromptDateFormat", "Prompt For Date Format", setting_default_bool(true),
                  "Controls\\Editboxes",
                  "checkbox { text='Prompt For Date Format'; help='~*~'; tips='Ask for the date format when a date is "
                  "typed ambiguously.' }",
                  0x2000);
  setting_declare(kSettingOddRowBrightness, "OddRowBrightness", "Odd Row Brightness", setting_default_double(0.95),
                  "Controls\\Tables",
                  "text { text='Odd Row Brightness:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
                  "help='~*~'; tips='The brightness of odd table rows.' }",
                  0x1008);
  // 0x8 without kSettingSkin, while RowDividers has it: a skin file that leaves out both keys
  // resets the row lines and leaves the column lines as they are.
  setting_declare(kSettingShowColumnDividers, "ShowColumnDividers", "Show Column Dividers", setting_default_bool(false),
                  "Controls\\Tables",
                  "checkbox { text='Show Column Dividers'; help='~*~'; tips='Draw lines between table columns.' }",
                  0x8);
  setting_declare(kSettingTablePaddingY, "TablePaddingY", "Table Vertical Padding", setting_default_int(0),
                  "Controls\\Tables",
                  "text { text='Table Vertical Padding:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; "
                  "limit=6; help='~*~'; tips='The space above and below the text of table rows.' }",
                  0x8000);
  setting_declare(kSettingLineSpacing, "LineSpacing", "Editbox Line Spacing", setting_default_double(1.1),
                  "Controls\\Editboxes",
                  "text { text='Editbox Line Spacing:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
                  "help='~*~'; tips='The space between editbox lines relative to the font height.' }",
                  0x8);
  // With 31 and 32 the secondary sort shows other glyphs than the 49 and 45 of the primary one, so
  // the two can be told apart in a table. The flags are the same 0x8.
  setting_declare(
      kSettingBA_SortAscending2, "BA_SortAscending2", "Sort Indicator - Secondary Ascending", setting_default_int(31),
      "Controls\\Tables",
      "text { text='Sort Indicator - Secondary Ascending:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
      "help='button appearance'; tips='The stock glyph drawn for the sort indicator, secondary ascending.' }",
      0x8);
  setting_declare(
      kSettingBA_SortDescending2, "BA_SortDescending2", "Sort Indicator - Secondary Descending",
      setting_default_int(32), "Controls\\Tables",
      "text { text='Sort Indicator - Secondary Descending:'; widthgroup=1; right; help='~*~' }; glyph { samerow; "
      "help='button appearance'; tips='The stock glyph drawn for the sort indicator, secondary descending.' }",
      0x8);
  setting_declare(
      kSettingCaptionButtonTrans, "CaptionButtonTrans", "Caption Buttons Transparent", setting_default_bool(true),
      "Windows\\Caption\\Buttons",
      "checkbox { text='Caption Buttons Transparent'; help='~*~'; tips='Draw caption buttons without a background.' }",
      0x80);
  setting_declare(kSettingMultilineSearch, "MultilineSearch", "Editboxes: Multiline Search", setting_default_bool(true),
                  "Controls\\Editboxes",
                  "checkbox { text='Editboxes: Multiline Search'; help='~*~'; tips='Search and replace in editboxes "
                  "may span several lines.' }",
                  0x2000);
  // focus_brightness_get clamps to 0.2 and 2 on each read, so a 5 in the file is used as 2 while
  // the setting keeps the 5. A caller that reads the index through setting_double_get gets the 5.
  setting_declare(kSettingFocusBrightness, "FocusBrightness", "Focus Brightness", setting_default_double(1.0),
                  "Skin\\Options",
                  "text { text='Focus Brightness:'; widthgroup=1; right; help='~*~' }; edit { samerow; limit=8; "
                  "help='~*~'; tips='The brightness of the focused control.' }",
                  0x1008);
  // This and TreeDrawLinkage below are two keys with opposite senses, and neither is derived from
  // the other. The defaults, hide true and draw false, agree; a store of one leaves the other as
  // it is.
  setting_declare(kSettingTreeHideLinkage, "TreeHideLinkage", "Hide Tree Linkage", setting_default_bool(true),
                  "Controls\\Tree",
                  "checkbox { text='Hide Tree Linkage'; help='~*~'; tips='Hide the lines that link tree items.' }", 0);
  setting_declare(kSettingSlideAnimation, "SlideAnimation", "Slide Animation", setting_default_bool(true), "Controls",
                  "checkbox { text='Slide Animation'; help='~*~'; tips='Slide windows and drawers open and closed.' }",
                  0);
  setting_declare(
      kSettingTreeDrawLinkage, "TreeDrawLinkage", "Draw Tree Linkage", setting_default_bool(false), "Controls\\Tree",
      "checkbox { text='Draw Tree Linkage'; help='~*~'; tips='Draw the lines that link tree items.' }", 0x8);
  setting_declare(kSettingSMTP_Encryption, "SMTP_Encryption", "SMTP Encryption", setting_default_int(0),
                  "Networking\\SMTP",
                  "text { text='SMTP Encryption:'; widthgroup=1; right; help='~*~' }; edit { samerow; incdec; limit=6; "
                  "help='~*~'; tips='Whether the SMTP connection is encrypted.' }",
                  0);
  // 0x400000 is the refresh class of the corners, and no other setting in this table carries it.
  // The ids are stored, so 0 is Rounded and Square is 2.
  setting_declare(
      kSettingCorners, "Corners", "Window Corners", setting_default_int(0), "Windows",
      "text { text='Window Corners:'; widthgroup=1; right; help='~*~' }; combo { samerow; storage='id'; "
      "entries='Rounded[0],Rounded Top[1],Square[2]'; help='~*~'; tips='The shape of the corners of windows.' }",
      0x400000);
  // A choice of three stored by id: 1 is Copy All, 2 copies the line and 0 switches the feature
  // off. It must not be read through setting_bool_get, which could not tell 1 from 2.
  setting_declare(kSettingUnselectedCtrlC, "UnselectedCtrlC", "Ctrl+C With No Selection", setting_default_int(1),
                  "Controls\\Editboxes",
                  "text { text='Ctrl+C With No Selection:'; widthgroup=1; right; help='~*~' }; combo { samerow; "
                  "storage='id'; entries='Disabled[0],Copy All[1],Copy Line[2]'; help='~*~'; tips='What Ctrl+C copies "
                  "in an editbox when no text is selected.' }",
                  0);
  // A double declared without a range, so setting_double_get returns whatever number the file
  // holds. 0x1008 makes it part of the skin, and a skin file without the key brings 1.14 back
  // under a skin default load.
  setting_declare(kSettingTableFocusColumnBright, "TableFocusColumnBright", "Table Focus Column Brightness",
                  setting_default_double(1.14), "Controls\\Tables",
                  "text { text='Table Focus Column Brightness:'; widthgroup=1; right; help='~*~' }; edit { samerow; "
                  "limit=8; help='~*~'; tips='The brightness of the focused table column.' }",
                  0x1008);
  // The address-echo page of the external-IP discovery (net/tw_external_ip.h):
  // a URL, or a host and path for plain http. Empty: the program asks no one.
  setting_declare(kSettingExternalIP_Page, "ExternalIP_Page", "External IP Echo Page", setting_default_text(""),
                  "Networking",
                  "text { text='External IP Echo Page:' }; edit { help='~*~'; tips='The web page that tells this "
                  "computer its public address and host name.  Leave it empty to ask no one.' }",
                  0x400);
}
