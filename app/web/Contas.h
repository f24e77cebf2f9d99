#pragma once
// As contas das pessoas que usam o serviço: nome, o resumo Argon2id da senha e as entidades que
// podem gerar e baixar. Ficam em usuarios.json na pasta de dados, mudadas só pela linha de
// comando no servidor; o serviço relê o arquivo quando ele muda.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace xanto::web {

struct Conta {
    QString nome;
    QString resumo;          // $argon2id$...; nunca a senha
    bool todas = false;      // todas as entidades
    QStringList entidades;   // códigos sem zeros à esquerda ("1", "3")

    bool pode(const QString& entidade) const;
};

class Contas {
public:
    explicit Contas(QString pastaDados);
    // Relê o arquivo se ele mudou desde a última leitura. Lança Erro quando não pode ser lido.
    void atualizar();
    std::optional<Conta> conta(const QString& nome) const;
    QList<Conta> todas() const { return m_contas.values(); }
    // Confere a senha; com um nome desconhecido, gasta o mesmo tempo de uma conferência.
    std::optional<Conta> conferir(const QString& nome, const QString& senha) const;

    // As mudanças da linha de comando (gravam o arquivo inteiro, atômico, só para o dono).
    void gravar(const Conta& c);
    bool remover(const QString& nome);

    static bool nomeValido(const QString& nome);
    // "1,3" ou "todas"; lança Erro com a mensagem para um código que não é número.
    static void lerEntidades(const QString& texto, Conta& c);
    static QString resumir(const QString& senha); // Argon2id
    QString caminho() const { return m_caminho; }

private:
    void salvar() const;
    QString m_caminho;
    QDateTime m_lido;
    qint64 m_tamanho = -1;
    QMap<QString, Conta> m_contas;
};

// O comando "usuarios" da linha de comando; devolve o código de saída.
int comandoUsuarios(const QString& pastaDados, const QStringList& argumentos);

} // namespace xanto::web
