#include "platform/user_facing_error.h"

QString userFacingText(const std::exception &error)
{
    if (const auto *userFacing = dynamic_cast<const UserFacingError *>(&error))
        return userFacing->description();
    return QString::fromUtf8(error.what());
}
