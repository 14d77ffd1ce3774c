#pragma once
// The work an ECD run has read and not yet written, in the order it was read: the reader writes it in
// batches that never split the lines of one transaction.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorn::ecd {

// The origin key of every entry an ECD run writes.
inline constexpr const char* kChaveOrigemECD = "ImpECF";

struct LctoGerImportado {
    std::int64_t CodigoCentroCusto = 0;
    // 1 debit side, -1 credit side.
    int NaturLctoCtb = 1;
    std::int64_t ContaCtb = 0;
    fw::Decimal ValorLctoGer;
};

struct LctoCtbImportado {
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    fw::Data DataLctoCtb;
    std::string TipoLancamento = "LN";
    // "IP", or "ZZ" for the file's closing entries.
    std::string CodigoOrigLctoCtb = "IP";
    // 0: no such side.
    std::int64_t ContaCtbDeb = 0;
    std::int64_t ContaCtbCred = 0;
    int CodigoHistCtb = 0;
    std::string ComplHist;
    fw::Decimal ValorLctoCtb;
    std::string ChaveOrigem = kChaveOrigemECD;
    int OrigemDado = 3;
    // 0: no transaction.
    std::int64_t TransCtb = 0;
    // Where a transaction's entry comes from in the file: its I200's number and line, the last line of it.
    std::string NumeroLcto;
    std::int64_t LinhaI200 = 0;
    std::int64_t UltimaLinha = 0;
    // The I200's own value, which its debits and its credits each add up to.
    fw::Decimal ValorI200;
    // An opening-balance entry, dated the day before the fiscal year's first month.
    bool AberturaExercicio = false;
    std::vector<LctoGerImportado> Gerenciais;
};

// A batch is written once the pending list holds more than this many objects.
inline constexpr std::size_t kLoteObjetosECD = 100;

// A standard history the system lacks.
struct HistoricoImportado {
    int CodigoHistCtb = 0;
    std::string DescrHistCtb;
    int CodigoGrupoHistCtb = 0;
};

// The file's description for a history the system has under another one.
struct AtualizacaoHistorico {
    int CodigoHistCtb = 0;
    std::string DescrHistCtb;
};

// An analytic cost centre of the file, under the cost centre the user chose.
struct CentroCustoImportado {
    int CodigoEmpresa = 0;
    std::int64_t CodigoCentroCusto = 0;
    int TipoCentroCusto = 2;
    std::string ClassifCentroCusto;
    std::string DescrCentroCusto;
    std::string ApelidoCentroCusto;
};

// The relation of a company account to an account of the referential chart.
struct RelacaoPlanoReferImportada {
    int CodigoEmpresa = 0;
    std::int64_t ContaCtb = 0;
    int CodigoPlanoRefer = 0;
    std::int64_t CodigoConta = 0;
};

// A previous-chart row of a company account with its balance at the chart's change (wizard runs).
struct PlanoAnteriorImportado {
    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    std::int64_t ContaCtb = 0;
    int Sequencia = 0;
    std::string ClassifContaAnterior;
    // The file's account code when it is a number; none otherwise.
    std::optional<std::int64_t> ContaCtbAnterior;
    std::string DescrContaAnterior;
    fw::Data DataSaldo;
    // 1 debit, -1 credit.
    int NaturSaldo = 1;
    fw::Decimal ValorSaldo;
};

using ObjetoImportacaoECD =
    std::variant<LctoCtbImportado, HistoricoImportado, AtualizacaoHistorico, CentroCustoImportado,
                 RelacaoPlanoReferImportada, PlanoAnteriorImportado>;
using ListaImportacaoECD = std::deque<ObjetoImportacaoECD>;

class TImpFabrica {
public:
    // A new entry at the end of the list, made the current one.
    LctoCtbImportado& NovoLctoCtb();
    // A cost-centre line of the current entry; none raises ENError.
    void NovoLctoGer(LctoGerImportado linha);
    LctoCtbImportado* Atual() { return atual_; }
    // Forgets the current entry: no later line merges into it.
    void LimparReferencias() { atual_ = nullptr; }
    void LimparListaLctos();
    ListaImportacaoECD& Objetos() { return objetos_; }
    std::size_t Quantidade() const { return objetos_.size(); }

private:
    ListaImportacaoECD objetos_;
    LctoCtbImportado* atual_ = nullptr;
};

} // namespace vorn::ecd
