#pragma once
// The file's chart in the one-screen import's relation grid: each account of
// the file (I050, with the aggregation code of its I052) related to a company
// account through the previous chart, the suggestions of a classification for
// the accounts not related yet, and the saving of what the user completed. New
// accounts go through the company chart's register, so that its rules hold for
// them as for typed ones, each with its previous-chart row. The screen, the
// browser and the tests all come through here.

#include "core/sped_ecd/ImportarECDClasses_U.h"
#include "framework/base/Data.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Conexao;
class Sessao;
class TnClientDataSet;
} // namespace fw

namespace vorn::ecd {

// What saving does with a row: include it in the chart, save what was typed on
// it, nothing (related).
enum class OperacaoContaECD { Incluir = 0, Salvar = 1, Nenhuma = 2 };

struct ContaArquivoECD {
    std::string codigo;    // COD_CTA
    std::string superior;  // COD_CTA_SUP
    std::string descricao; // CTA
    std::string aglutinacao;
    int nivel = 0;
    bool sintetica = false;
    std::string classificacao;
    int natureza = 1; // 1 debit, -1 credit
    std::int64_t contaCtb = 0;
    OperacaoContaECD operacao = OperacaoContaECD::Incluir;
};

// The accounts of the file in the order of its account tree, depth first; those
// whose superior is not in the file come last, in file order. Reads only block
// 0 and the chart; writes nothing.
std::vector<ContaArquivoECD> CarregarContasArquivoECD(TnConfigImpECD base, fw::Conexao& con);

// The first row from `desde` on (itself included) still to be included in the
// chart.
std::optional<std::size_t> ProximaContaNaoInformadaECD(const std::vector<ContaArquivoECD>& contas,
                                                       std::size_t desde);

// The suggestions of a screen: siblings suggested one after the other get
// consecutive numbers.
class SugestaoClassificacaoECD {
public:
    SugestaoClassificacaoECD(fw::Conexao& con, int empresa) : con_(con), empresa_(empresa) {}

    // The next classification under the superior's, for a row not related whose
    // superior has one; false when nothing is suggested.
    bool SugerirConta(std::vector<ContaArquivoECD>& contas, std::size_t indice);
    // Classifies a first-level synthetic row not related and its whole subtree in
    // the chart group `grupo` (1 to 9), with the group's nature and mask.
    // Refused, changing nothing, when the group is not configured or the subtree
    // is deeper or wider than the mask.
    bool SugerirFilhas(std::vector<ContaArquivoECD>& contas, std::size_t indice, int grupo);
    void Limpar() {
        ultimos_.clear();
        larguras_.clear();
    }

private:
    fw::Conexao& con_;
    int empresa_;
    std::map<std::string, std::int64_t> ultimos_; // superior classification -> last number suggested
    std::map<std::string, std::size_t> larguras_; // superior classification -> digits of its next level
};

struct ContasGravadasECD {
    std::size_t incluidas = 0;
    std::size_t atualizadas = 0;
    // Accounts included without a code, aggregation code or description from the
    // file.
    std::vector<std::string> avisos;
};

// Saves the rows to be saved in one transaction: a related one gets its
// nickname from the file's description, a new one is created in the chart with
// its previous-chart row dated `dataSaldo` and becomes related. A refusal names
// the file's account and leaves the chart as it was.
ContasGravadasECD GravarContasArquivoECD(fw::Sessao& sessao, int empresa, int estab, fw::Data dataSaldo,
                                         std::vector<ContaArquivoECD>& contas);

// The relation the reader's I050 lines look up (`TnConfigImpECD::curRelacContas`), by the file's account
// code: each account's company account, aggregation code and description.
void RelacaoDasContasECD(const std::vector<ContaArquivoECD>& contas, fw::TnClientDataSet& relacao);

// After an import: every previous-chart row of the establishment whose account
// the balance engine (TVornDPGerarSaldoCtbIndividual) gives a balance at `data`
// takes that balance, its nature and the date, in one transaction. Answers the
// rows updated.
std::size_t AtualizarSaldosPlanoAnteriorECD(fw::Sessao& sessao, int empresa, int estab, fw::Data data);

} // namespace vorn::ecd
