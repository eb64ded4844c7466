#include "core/tw_signed_object.h"

SignedObject::~SignedObject() {
  // Written through volatile: the store must survive although the object's
  // lifetime ends here, since the signature is read to tell freed objects.
  *static_cast<volatile uint32_t*>(&signature) = 0;
}
