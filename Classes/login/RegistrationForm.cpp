/*
 * The checks run in a fixed order and the first failure wins: "ab" gives UsernameShort even when
 * both passwords are wrong too.
 */
#include "login/RegistrationForm.h"

const char* registrationFormError(const std::string& name, const std::string& password,
                                  const std::string& passwordAgain)
{
    if (name.size() <= 2) return "UsernameShort";
    if (password.size() <= 5 || passwordAgain.size() <= 5) return "PasswordShort";
    if (password != passwordAgain) return "PasswordsDoNotMatch";
    return nullptr;
}
