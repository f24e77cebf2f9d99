/*
 * Splits a dotted expense nature into its parts and rebuilds it either dotted or as the tribunal's
 * undotted key. It also trims a revenue code to the state's digit count, taken from per-state
 * tables indexed by indiceUF.
 */
#include "pcasp/Filtros.h"

#include "pcasp/PCASP.h"

#include <QStringList>

namespace xanto {

void TCatec::setCatec(const QString& value)
{
    // An empty value leaves every part as it was.
    if (value.isEmpty())
        return;
    const QStringList partes = value.split(QLatin1Char('.'));
    QString* campos[] = {&categoria, &grupo, &modalidade, &elemento, &desdobro};
    for (qsizetype i = 0; i < partes.size(); ++i) {
        // Parts past the fifth are joined without dots, so "3.3.90.30.01.02.03" gives subdesdobro
        // "0203".
        if (i < 5)
            *campos[i] = partes[i];
        else
            subdesdobro += partes[i]; // o subdesdobramento pode vir em mais de uma parte
    }
}

QString TCatec::ToString() const
{
    QString s = categoria + QLatin1Char('.') + grupo + QLatin1Char('.') + modalidade + QLatin1Char('.') + elemento;
    if (!desdobro.isEmpty())
        s += QLatin1Char('.') + desdobro;
    if (!subdesdobro.isEmpty())
        s += QLatin1Char('.') + subdesdobro;
    return s;
}

QString TCatec::ToString(TPCASPUF uf) const
{
    return categoria + grupo + modalidade + elemento + desdobro +
           (subdesdobro.isEmpty() ? TPCASPSubdesdobroDespesa[size_t(indiceUF(uf))] : subdesdobro);
}

QString TCodre::ToString(TPCASPUF uf) const
{
    QString s = codre;
    s.remove(QLatin1Char('.'));
    return s.left(TPCASPCodre[size_t(indiceUF(uf))]);
}

} // namespace xanto
