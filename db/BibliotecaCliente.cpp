// A biblioteca cliente do Firebird, carregada em tempo de execução: sem ela instalada o programa
// ainda abre e diz o que falta, em vez de não iniciar.
#include "db/FirebirdInterno.h"

#include "config/MotorEmbutido.h"

#include <QHash>
#include <QLibrary>
#include <QMutex>

using namespace Firebird;

namespace xanto::db {
namespace interno {
namespace {

using FnMaster = IMaster* (*)();

QString nomePadraoCliente()
{
#ifdef Q_OS_WIN
    return QStringLiteral("fbclient.dll");
#else
    return QStringLiteral("libfbclient.so.2");
#endif
}

} // namespace

// Bibliotecas carregadas ficam na memória até o fim do programa: o Firebird não tolera descarga.
Cliente* carregarCliente(const QString& nomeInformado)
{
    static QMutex trava;
    static QHash<QString, Cliente*> carregados;
    const QString nome = nomeInformado.trimmed().isEmpty() ? nomePadraoCliente() : nomeInformado.trimmed();
    QMutexLocker guarda(&trava);
    if (auto it = carregados.constFind(nome); it != carregados.constEnd())
        return it.value();
    prepararMotorEmbutido(); // a pasta de travas do motor embutido, antes da biblioteca carregar
    auto* lib = new QLibrary(nome);
    auto fn = reinterpret_cast<FnMaster>(lib->resolve("fb_get_master_interface"));
    if (!fn) {
        delete lib;
        return nullptr;
    }
    auto* c = new Cliente;
    c->master = fn();
    c->util = c->master->getUtilInterface();
    c->provider = c->master->getDispatcher();
    c->sqlcode = reinterpret_cast<FnSqlcode>(lib->resolve("isc_sqlcode"));
    carregados.insert(nome, c);
    return c;
}

[[noreturn]] void faltaDriver()
{
    // A biblioteca cliente faz, nesta plataforma, o papel do driver de conexão do sistema.
    throw ErroInicializacao(
        QStringLiteral("Erro na Base de Dados"),
        QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado (dbxfb.dlll) !!! "
                       "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
                       "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
}

} // namespace interno

bool bibliotecaClienteDisponivel(const QString& nome)
{
    return interno::carregarCliente(nome) != nullptr;
}

} // namespace xanto::db
