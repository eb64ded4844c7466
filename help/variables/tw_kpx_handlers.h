// The handlers of the variable and conditional commands, of get, hide and
// fontsel, as the command table names them. Each takes the document and
// the command with its parameters resolved (a variable reference holds the
// variable's value and keeps its name) and returns false only to stop the
// run of the topic.
#pragma once

class KPXDocument;
struct KPXCommand;

// Variables (help/variables/tw_kpx_variables.cpp).
bool kpx_get_run(KPXDocument* document, KPXCommand* command);
bool kpx_var_run(KPXDocument* document, KPXCommand* command);
bool kpx_set_run(KPXDocument* document, KPXCommand* command);
bool kpx_add_run(KPXDocument* document, KPXCommand* command);
bool kpx_sub_run(KPXDocument* document, KPXCommand* command);
bool kpx_mul_run(KPXDocument* document, KPXCommand* command);
bool kpx_div_run(KPXDocument* document, KPXCommand* command);
bool kpx_and_run(KPXDocument* document, KPXCommand* command);
bool kpx_or_run(KPXDocument* document, KPXCommand* command);
bool kpx_xor_run(KPXDocument* document, KPXCommand* command);
bool kpx_neg_run(KPXDocument* document, KPXCommand* command);
bool kpx_num_run(KPXDocument* document, KPXCommand* command);
bool kpx_str_run(KPXDocument* document, KPXCommand* command);
bool kpx_kill_run(KPXDocument* document, KPXCommand* command);
bool kpx_fontsel_run(KPXDocument* document, KPXCommand* command);

// Conditionals and hidden text (help/variables/tw_kpx_conditionals.cpp).
bool kpx_if_run(KPXDocument* document, KPXCommand* command);
bool kpx_elseif_run(KPXDocument* document, KPXCommand* command);
bool kpx_else_run(KPXDocument* document, KPXCommand* command);
bool kpx_endif_run(KPXDocument* document, KPXCommand* command);
bool kpx_ifeq_run(KPXDocument* document, KPXCommand* command);
bool kpx_ifne_run(KPXDocument* document, KPXCommand* command);
bool kpx_ifle_run(KPXDocument* document, KPXCommand* command);
bool kpx_ifge_run(KPXDocument* document, KPXCommand* command);
bool kpx_iflt_run(KPXDocument* document, KPXCommand* command);
bool kpx_ifgt_run(KPXDocument* document, KPXCommand* command);
bool kpx_hide_run(KPXDocument* document, KPXCommand* command);
