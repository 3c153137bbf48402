// The registration form's own checks, made before the request goes out.
#pragma once
#include <string>

// The language key of the first failed check, or null when the form may be sent. Lengths are
// bytes of the text: a name of at least 3, a password and its repetition of at least 6 each,
// and the two passwords equal.
const char* registrationFormError(const std::string& name, const std::string& password,
                                  const std::string& passwordAgain);
