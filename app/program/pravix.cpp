// The program `pravix`: the product's main function is the whole of it.
#include "app/pravix_main.h"

int main() { return pravix_main(); }
