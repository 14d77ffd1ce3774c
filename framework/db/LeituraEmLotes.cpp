/*
 * Runs a query as the connection's plain prepared command or, on PostgreSQL, through a server-side
 * cursor. Abrir declares the cursor and fetches a first block; Proximo walks the block and fetches
 * another once a full one is used up. Parameters go to the DECLARE, while the getters read the
 * current FETCH. aberto_ records that a cursor was declared and not yet closed, and Fechar acts on
 * it at most once per opening.
 */
#include "framework/db/LeituraEmLotes.h"

#include "framework/db/AberturaLeitura.h"
#include "framework/db/ErroBanco.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace fw {
namespace {

// Named after the query's text, so that every read of it reuses the same prepared statements.
std::string NomeCursorLeitura(std::string_view sql) {
    // Zero-padded to 16 hex digits, the name is 29 characters long, within PostgreSQL's 63-byte
    // limit for identifiers.
    return fmt::format("vorn_leitura_{:016x}", std::hash<std::string_view>{}(sql));
}

class LeituraEmLotesPostgres final : public Comando {
public:
    LeituraEmLotesPostgres(Conexao& con, std::string_view sql, std::size_t linhasPorLote)
        : LeituraEmLotesPostgres(con, NomeCursorLeitura(sql), sql, linhasPorLote) {}

    ~LeituraEmLotesPostgres() override {
        try {
            // Closing talks to the server and may raise, and an exception leaving a destructor
            // ends the program.
            Fechar();
        } catch (...) {
            // A failed transaction or a lost connection: the cursor went with it.
        }
    }

    std::int64_t Executar() override {
        throw EBancoDados(TipoErroBanco::Outro, "", "Uma leitura em lotes não executa comandos");
    }

    void Abrir() override {
        // Reopening must drop the earlier cursor first: a second DECLARE of the same name fails.
        Fechar();
        if (!con_.InTransaction())
            throw EBancoDados(TipoErroBanco::Outro, "",
                              "A leitura em lotes no PostgreSQL precisa de uma transação aberta");
        declaracao_->Executar();
        // Set before the first FETCH, so that if it raises, Fechar still knows there is a cursor
        // to close.
        aberto_ = true;
        Buscar();
    }

    bool Proximo() override {
        while (aberto_) {
            if (busca_->Proximo()) {
                ++lidasNoLote_;
                return true;
            }
            // A short block is the last one. With blocks of 5000, 12000 rows come as 5000, 5000
            // and 2000 and end there; exactly 10000 rows take a third, empty FETCH to find the
            // end.
            if (lidasNoLote_ < linhasPorLote_) {
                Fechar();
                return false;
            }
            Buscar();
        }
        return false;
    }

    // Closes the cursor while it is still there: after its transaction ended another one may be open, which
    // a CLOSE of no cursor would abort.
    void Fechar() override {
        // The flag drops before the server is asked, so a failure below is not tried again by the
        // destructor.
        if (!std::exchange(aberto_, false)) return;
        if (busca_) busca_->Fechar();
        existe_->Bind(std::size_t{0}, Variant(nome_));
        existe_->Abrir();
        const bool existe = existe_->Proximo();
        existe_->Fechar();
        if (existe) fechamento_->Executar();
    }

    std::size_t QtdColunas() const override { return busca_ ? busca_->QtdColunas() : 0; }
    const ColunaInfo& Coluna(std::size_t i) const override { return Busca().Coluna(i); }
    bool IsNull(std::size_t i) const override { return Busca().IsNull(i); }
    Variant Valor(std::size_t i) const override { return Busca().Valor(i); }
    std::int64_t GetInt64(std::size_t i) const override { return Busca().GetInt64(i); }
    Decimal GetDecimal(std::size_t i) const override { return Busca().GetDecimal(i); }
    std::string GetTexto(std::size_t i) const override { return Busca().GetTexto(i); }

protected:
    // Values reach the DECLARE only, so a new one takes effect at the next Abrir.
    void BindNativo(std::size_t indice, const Variant& v) override { declaracao_->Bind(indice, v); }

private:
    LeituraEmLotesPostgres(Conexao& con, const std::string& nome, std::string_view sql,
                           std::size_t linhasPorLote)
        : LeituraEmLotesPostgres(con, nome,
                                 con.Preparar(fmt::format("DECLARE {} NO SCROLL CURSOR FOR {}", nome, sql)),
                                 linhasPorLote) {}

    // The base class is initialised first, so it reads `declaracao` before the member below takes
    // it over. A block size of 0 is raised to 1: with 0, no block would count as short in Proximo
    // and its loop would not end.
    LeituraEmLotesPostgres(Conexao& con, const std::string& nome, std::unique_ptr<Comando> declaracao,
                           std::size_t linhasPorLote)
        : Comando(declaracao->Sql(), declaracao->NomesParametros()), con_(con), nome_(nome),
          linhasPorLote_(std::max<std::size_t>(linhasPorLote, 1)), declaracao_(std::move(declaracao)),
          existe_(con.Preparar("SELECT 1 FROM pg_cursors WHERE name = :pNome")),
          fechamento_(con.Preparar("CLOSE " + nome)) {}

    // The next block. Prepared once the cursor exists, so that the server describes its rows.
    void Buscar() {
        if (!busca_) busca_ = con_.Preparar(fmt::format("FETCH FORWARD {} FROM {}", linhasPorLote_, nome_));
        lidasNoLote_ = 0;
        // A block is bounded: one result for it, not one per row.
        AbrirLeituraInteira(*busca_);
    }

    const Comando& Busca() const {
        if (!busca_) throw EBancoDados(TipoErroBanco::Outro, "", "Nenhuma linha corrente no resultado");
        return *busca_;
    }

    Conexao& con_;
    std::string nome_;
    std::size_t linhasPorLote_;
    std::unique_ptr<Comando> declaracao_;
    std::unique_ptr<Comando> existe_;
    std::unique_ptr<Comando> fechamento_;
    // Null until the first Abrir; kept after Fechar, so reopening reuses the prepared FETCH.
    std::unique_ptr<Comando> busca_;
    std::size_t lidasNoLote_ = 0;
    bool aberto_ = false;
};

} // namespace

std::unique_ptr<Comando> PrepararLeituraEmLotes(Conexao& con, std::string_view sql,
                                                std::size_t linhasPorLote) {
    // Other dialects ignore `linhasPorLote`, and no open transaction is asked for here.
    if (con.GetDialeto() != Dialeto::PostgreSQL) return con.Preparar(sql);
    return std::make_unique<LeituraEmLotesPostgres>(con, sql, linhasPorLote);
}

} // namespace fw
