// Demonstration data: each company's general notes, notes of the current month and an index that lists
// them, with placeholders for company data and balances in their bodies.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

using fw::Variant;

// Takes the first analytic account (tipo 2) whose classification starts with the prefix, in the
// demo plan's order, and falls back to account 1. The test is on text, so "1.1.1" also accepts
// "1.1.10".
std::int64_t ContaDemoNotas(std::string_view prefixo) {
    for (const auto& c : fw::demo::ContasPlanoDemo())
        if (c.tipo == 2 && c.classificacao.starts_with(prefixo)) return c.conta;
    return 1;
}

// The doubled braces are fmt's escape for the literal ones of RTF; the text goes in as an
// argument, so its own characters are not read as format.
std::string CorpoDemoNotas(std::string_view texto) {
    return fmt::format("{{\\rtf1\\ansi\\deff0{{\\fonttbl{{\\f0 Arial;}}}}\\f0\\fs20 {}\\par}}", texto);
}

// Writes the general notes, the month's note and the index ahead of the rows that point to them.
// Each Merge names its key columns, which are the same on a repeated run within the month.
void GravarDemoNotasEmpresa(fw::Conexao& con, int empresa, const fw::Data& mes) {
    const auto caixa = ContaDemoNotas("1.1.1");
    // The cash account goes into both balance placeholders: with account 11 the first reads
    // "@var(ctbSat;11;12;0;0)", the balance at month 12, against the previous balance at month 1.
    const auto notas = std::vector<std::pair<std::string, std::string>>{
        {"Contexto operacional",
         "A @var(ctbEMP;3), inscrita no CNPJ @var(ctbEMP;26), com sede em @var(ctbEMP;15)-@var(ctbEMP;12), "
         "tem por objeto @var(ctbEMP;35)."},
        {"Base de preparação",
         "As demonstrações do exercício de @var(ctbEMP;43) a @var(ctbEMP;44) seguem as práticas contábeis "
         "adotadas no Brasil."},
        {"Caixa e equivalentes",
         fmt::format("O saldo de caixa era de @var(ctbSat;{0};12;0;0), ante @var(ctbSan;{0};1;0;0) no início "
                     "do exercício.",
                     caixa)}};
    // The codes follow the list's order, 1 to 3, and the index below refers to them by number.
    for (std::size_t i = 0; i < notas.size(); ++i)
        fw::Merge(con, "NOTAEXPLICA", {"CODIGOEMPRESA", "CODIGONOTAEXPLICA"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGONOTAEXPLICA", static_cast<int>(i + 1)},
                   {"DESCRNOTAEXPLICA", notas[i].first},
                   {"SITUACNOTAEXPLICA", 1},
                   {"DETALHNOTAEXPLICA", CorpoDemoNotas(notas[i].second)}});
    fw::Merge(
        con, "NOTAEXPLICAPERIODO", {"CODIGOEMPRESA", "DATANOTAEXPLICA", "SEQNOTAEXPLICA"},
        {{"CODIGOEMPRESA", empresa},
         {"DATANOTAEXPLICA", mes},
         {"SEQNOTAEXPLICA", 1},
         {"DESCRNOTAEXPLICA", "Movimento do mês"},
         {"DETALHNOTAEXPLICA",
          CorpoDemoNotas(fmt::format("No mês de @var(ctbDta;{0}) o caixa recebeu @var(ctbDeb;{1};{0};0;0) "
                                     "e pagou @var(ctbCre;{1};{0};0;0).",
                                     mes.Mes(), caixa))}});
    fw::Merge(con, "NOTAEXPLICAINDICE", {"CODIGOEMPRESA", "SEQUENCIA"},
              {{"CODIGOEMPRESA", empresa}, {"SEQUENCIA", 1}, {"DESCRINDICE", "Notas do exercício"}});
    // The position in the index is also the note's code, so the limit must follow the number of
    // general notes.
    for (int item = 1; item <= 3; ++item)
        fw::Merge(con, "NOTAEXPLICAINDICEDET", {"CODIGOEMPRESA", "SEQUENCIA", "SEQINDICE"},
                  {{"CODIGOEMPRESA", empresa},
                   {"SEQUENCIA", 1},
                   {"SEQINDICE", item},
                   {"CODIGONOTAEXPLGERAL", item},
                   {"ATIVO", "1"}});
    // The month's note closes the index.
    fw::Merge(con, "NOTAEXPLICAINDICEDET", {"CODIGOEMPRESA", "SEQUENCIA", "SEQINDICE"},
              {{"CODIGOEMPRESA", empresa},
               {"SEQUENCIA", 1},
               {"SEQINDICE", 4},
               {"DATANOTAEXPLICA", mes},
               {"CODIGONOTAEXPLPERIODO", 1},
               {"ATIVO", "1"}});
    // Item 3 is the cash note, so it is tied to the same account its body quotes.
    fw::Merge(con, "RELACNOTAEXPLINDICEPLESPEC", {"CODIGOEMPRESA", "SEQUENCIA", "SEQINDICE", "CONTACTB"},
              {{"CODIGOEMPRESA", empresa}, {"SEQUENCIA", 1}, {"SEQINDICE", 3}, {"CONTACTB", caixa}});
}

// All companies share one transaction, confirmed once after the last. The month's note is dated on
// the first day, so 17 May gives 1 May and later runs in May use the same key.
void PreencherDemoNotasExplicativas(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto hoje = fw::Data::Hoje();
    const auto mes = fw::Data(hoje.Ano(), hoje.Mes(), 1);
    fw::Transacao transacao(con);
    const auto empresas =
        fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA FROM CFGEMPRESACTB ORDER BY CODIGOEMPRESA");
    for (const auto& e : empresas->Linhas())
        GravarDemoNotasEmpresa(con, e[0].AsInt(), mes);
    transacao.Confirmar();
    saida << fmt::format("  notas explicativas com marcadores e um índice de notas em {} empresas\n",
                         empresas->RecordCount());
}

} // namespace

// Registered during static initialisation. The number 157 is below the 159 of the note references,
// which are meant to come after the notes.
static const fw::RegistrarDemo demoNotasExplicativas{"Notas explicativas", 157,
                                                     &PreencherDemoNotasExplicativas};

} // namespace vorn::demo
