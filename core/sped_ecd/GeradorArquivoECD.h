#pragma once
// Writes a well-formed ECD file of a company's year: block 0, the chart (I050 with I051 and I052), histories
// (I075), cost centres (I100), monthly balances (I150/I155) that agree with the entries, and the entries
// (I200/I250), closed by the block and file counts. The demonstration's file and the large files of tests
// and benchmarks come from here; the file is written as it is made, so its size costs no memory beyond the
// chart's monthly totals.

#include "framework/base/Data.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn::ecd {

// An analytic account of a chart given whole, with the balance it ends the file with (cents, debit positive);
// the file's entries move it, and its opening balance is what that end leaves.
struct ContaPlanoGeradoECD {
    std::string codigo;
    std::string descricao;
    // 1 assets, 2 liabilities, 3 revenue, 4 expenses.
    int grupo = 1;
    // The I052 agglutination code.
    std::string aglutinacao;
    std::int64_t saldoFinal = 0;
};

struct OpcoesArquivoECD {
    std::string cnpj;
    std::string nome;
    fw::Data inicio;
    fw::Data fim;
    // Analytic accounts, half assets and liabilities, half revenue and expenses.
    int contas = 24;
    // Expense lines carry one of these cost centres.
    int centrosCusto = 4;
    // I250 lines, about: a transaction has two or three.
    std::size_t linhasI250 = 400;
    // One transaction in four credits two accounts (three lines, three one-sided entries); false: every
    // transaction is one debit and one credit line, one two-sided entry.
    bool creditosDivididos = true;
    std::uint64_t semente = 1;
    // The chart's analytic accounts; when given, they take the place of `contas`.
    std::vector<ContaPlanoGeradoECD> plano;
};

struct ResumoArquivoECD {
    std::size_t linhas = 0;
    std::size_t transacoes = 0;
    std::size_t linhasI250 = 0;
};

// Without a chart given, the file's analytic account codes are "g.01.nnnn" (g the group 1 to 4), described
// by group and number; the cost centres are "CCnnn".
ResumoArquivoECD EscreverArquivoECD(const std::filesystem::path& arquivo, const OpcoesArquivoECD& opcoes);

} // namespace vorn::ecd
