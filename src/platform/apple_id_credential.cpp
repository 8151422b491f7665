#include "platform/apple_id_credential.h"

AppleIdCredentialState desktopAppleIdCredentialState(const QString &)
{
    return AppleIdCredentialState::authorized;
}
