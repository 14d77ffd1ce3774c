#pragma once
// The server database: PostgreSQL through libpq. Statements are server-side prepared, parameters travel as
// text (the server infers their types) and query rows are streamed one at a time.

#include "framework/db/Conexao.h"
#include "framework/db/MarcaLeituras.h"

#include <memory>
#include <set>
#include <string>

namespace fw {

// The libpq connection shared with the commands prepared on it (defined with the driver).
class SessaoPostgres;

class ConexaoPostgres final : public Conexao {
public:
    // A libpq URL. Raises EBancoDados(ConexaoPerdida) when the server cannot be reached; the message never
    // shows the URL's password.
    explicit ConexaoPostgres(std::string url);
    ~ConexaoPostgres() override;

    Dialeto GetDialeto() const override { return Dialeto::PostgreSQL; }
    void DefinirEsperaBloqueio(int milissegundos) override;
    // What this connection read holds while the mark stays (MarcaLeituras): rows read FOR KEY SHARE stay
    // locked until the transaction ends; 0 outside one.
    std::uint64_t MarcaLeiturasTransacao() const;

protected:
    void ExecutarTexto(const std::string& sql) override;
    std::unique_ptr<Comando> PrepararNativo(const SqlPreparado& sql) override;
    std::unique_ptr<Comando> PrepararParaExecutarJa(const SqlPreparado& sql) override;
    std::string ComandoBegin(bool) const override { return "BEGIN"; }
    EstadoTransacaoBanco EstadoNoBanco() const override;
    std::int64_t ProximoValorSequencia(const std::string& nome) override;
    std::vector<std::int64_t> ProximosValoresSequencia(const std::string& nome,
                                                       std::int64_t quantidade) override;
    void DefinirValorSequencia(const std::string& nome, std::int64_t valor) override;
    void AoDesfazer() override;
    void AoTerminarTransacao(bool) override { marca_.Mudar(); }

private:
    void Iniciar();
    void GarantirSequencia(const std::string& nome);
    void CriarSequenciaForaDaTransacao(const std::string& nome);

    // Commands hold it weakly: a command that outlives its connection fails cleanly instead of crashing.
    std::shared_ptr<SessaoPostgres> sessao_;
    // Sequences known to exist on the server.
    std::set<std::string> sequencias_;
    MarcaLeituras marca_;
};

} // namespace fw
