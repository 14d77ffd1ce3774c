#pragma once
// The account codes of every descriptor table of one company changed by a list of pairs (old account, new
// account, optional target establishment), set-based: the pairs go into a temporary table and each table's
// column is changed by one statement joined to it. Journal-entry lines whose two sides end in different
// establishments are split first (the copy under a key of the entry sequence, with the credit side's
// dependent rows). Key collisions go to the descriptor's handler. Runs inside the caller's transaction and
// raises on a failure, which the caller rolls back.
//
// The journal entries change through the entry writer, under the operation the caller names: a chart swap
// or a rename into a new account (OperacaoLctoCtb::TrocaPlano: each old code becomes one new code, closed
// periods included) or a merge of accounts (OperacaoLctoCtb::Conta: two accounts become one, which changes a
// period's figures by account, so every rule of an account change holds). Lines that change establishment
// pass every rule of an account change in both cases: their establishment's figures move.

#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "framework/messages/Progresso.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

class DiagnosticoTrocaPlano;

struct ParTrocaPlano {
    std::int64_t ContaCtb = 0;
    std::int64_t NovaContaCtb = 0;
    std::optional<int> CodigoEstab;
};

class ConversaoTrocaPlano {
public:
    ConversaoTrocaPlano(fw::Sessao& sessao, int codigoEmpresa, OperacaoLctoCtb operacao,
                        fw::IProgresso* progresso = nullptr);

    // Pairs with no new account are skipped; an old account may appear once.
    void Executar(const std::vector<ParTrocaPlano>& pares);

    // Collisions recorded by RegistrarInconsistencia: key (table, old, new) -> the line of the log. The
    // caller undoes the swap when any is recorded.
    const std::map<std::string, std::string>& Inconsistencias() const { return inconsistencias_; }
    // The tables whose rows were changed, upper case, in conversion order.
    const std::vector<std::string>& TabelasAlteradas() const { return alteradas_; }
    // Rows of journal entries split.
    std::int64_t LinhasSeparadas() const { return separadas_; }

    // Dumps of the tables before the conversion and of each column before and after its change.
    void SetDiagnostico(DiagnosticoTrocaPlano* diagnostico) { diagnostico_ = diagnostico; }

    // Opening balances whose merge adds up to zero are deleted instead of kept at zero.
    void SetExcluirSaldoZerado(bool valor) { excluirSaldoZerado_ = valor; }

    // Fills the pairs' temporary table (also for the caller's checks after the conversion).
    void CarregarPares(const std::vector<ParTrocaPlano>& pares);

    // Lines of entries split per round: the keys of one round are held at a time.
    static constexpr std::int64_t kLoteSeparacao = 5000;

private:
    void Texto(const std::string& t);
    void ConverterDescritor(const TnDadoTP& d);
    // Whether any entry changed.
    bool ConverterLancamentos(const TnDadoTP& d);
    void SepararLancamentos(const TnDadoTP& d);
    void MoverDependentes(const std::string& tabela);
    // Whether any line moved.
    bool MoverLinhasPatTabelaCtb();
    void MarcarAlterada(const std::string& tabela);
    bool ConverterColuna(const TnDadoTP& d, const std::string& coluna);
    // The column's change, once rows of the pairs are known to be there.
    bool MudarCodigosColuna(const TnDadoTP& d, const std::string& coluna, const FiltroDescritor& filtro);
    bool ResolverColisoes(const TnDadoTP& d, const std::string& coluna, const std::vector<std::string>& chave,
                          bool moveEstab);
    void GravarDiagnosticoInicial();
    void RegistrarInconsistencia(const TnDadoTP& d, std::int64_t velha, std::int64_t nova,
                                 const std::optional<std::int64_t>& estab);

    fw::Sessao& sessao_;
    fw::Conexao& con_;
    int empresa_;
    OperacaoLctoCtb operacao_;
    fw::IProgresso* progresso_;
    DiagnosticoTrocaPlano* diagnostico_ = nullptr;
    bool temEstab_ = false;
    bool excluirSaldoZerado_ = false;
    std::map<std::string, std::string> inconsistencias_;
    std::vector<std::string> alteradas_;
    std::int64_t separadas_ = 0;
};

// The old accounts of the pairs loaded, as a subquery for the caller's statements.
inline constexpr const char* kContasVelhasTrocaPlano = "SELECT CONTACTB FROM TMPTROCAPLANO";

// The line of the inconsistency log for a collision.
std::string LinhaInconsistenciaTrocaPlano(const std::string& tabela, std::int64_t velha, std::int64_t nova,
                                          const std::optional<std::int64_t>& estab);

} // namespace vorn
