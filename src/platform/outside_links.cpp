#include "platform/outside_links.h"

#include "platform/web_address.h"

#include <QRegularExpression>

namespace OutsideLinks {

QUrl sitePage(const QUrl &site, const QString &path)
{
    if (!isWebAddress(site))
        return {};
    QUrl page = site;
    QString base = site.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    page.setPath(base + path);
    return page;
}

QUrl mailLink(const QString &address)
{
    // One local part and one host, with nothing that would start a query,
    // a fragment, a second address or a path.
    static const QRegularExpression mailbox(QStringLiteral(R"(^[^@\s?#&,;:/<>"]+@[^@\s?#&,;:/<>"]+$)"));
    if (!mailbox.match(address).hasMatch())
        return {};
    return QUrl(QStringLiteral("mailto:") + address, QUrl::StrictMode);
}

} // namespace OutsideLinks
