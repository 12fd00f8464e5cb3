// The message handed to the desktop's mail program: the arguments of `xdg-email` for a list of name=value texts.
#pragma once

#include <QStringList>

// "to", "subject", "body" and "attachment0", "attachment1", … up to the first missing number. The recipient goes
// as a mailto: address, so that no value can be read as an option of the mail program; an attachment is passed as
// its absolute path.
QStringList argumentosEmail(const QStringList &lista);
