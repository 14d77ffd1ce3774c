// Demonstration data: a ratio, an audit rule and a revenue on each level. The standard chart holds them in
// its interval and the companies that follow it hold copies; the office, which keeps a chart of its own,
// holds them as its own rows.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

using fw::Variant;

// The first analytic account of the demo chart under `prefixo`.
std::int64_t ContaDemoRegistros(std::string_view prefixo) {
    // Takes the first match in the order of the list. The prefix is compared as plain text,
    // without regard to level boundaries, so "1.1.1" would also match "1.1.10". When nothing
    // matches, account 1 is returned, so the caller always has a number to store.
    for (const auto& c : fw::demo::ContasPlanoDemo())
        if (c.tipo == 2 && c.classificacao.starts_with(prefixo)) return c.conta;
    return 1;
}

// The key of a row on one level: (CODIGOPADRAO, chart) or (CODIGOEMPRESA, company), with its origin.
struct DonoDemoRegistros {
    // The key column that names the owner; its value goes into `valor`. The pair is added to the
    // key and the fields of every row written for this owner.
    const char* campo;
    int valor;
    // Empty for the standard chart, whose ratio register has no ORIGEMDADO column. For a company
    // it is 1 for a copy of the standard row and 2 for a row of its own.
    std::optional<int> origem;
};

// Writes the same set of rows for one owner. `nivel` completes the table name, so "PAD" with
// "INDICE" gives PLPADINDICE and "ESP" gives PLESPINDICE; it must agree with the column in
// `dono.campo`.
void GravarDemoRegistros(fw::Conexao& con, const DonoDemoRegistros& dono, const char* nivel) {
    const auto merge = [&](const char* tabela, std::vector<std::string> chaves, fw::CamposValores campos) {
        campos.insert(campos.begin(), {dono.campo, dono.valor});
        chaves.insert(chaves.begin(), dono.campo);
        fw::Merge(con, fmt::format("PL{}{}", nivel, tabela), chaves, campos);
    };
    // Used for the header rows only; the SEQ rows take no origin and go to `merge` directly.
    const auto origem = [&](fw::CamposValores campos) {
        if (dono.origem) campos.emplace_back("ORIGEMDADO", *dono.origem);
        return campos;
    };
    const auto circulante = ContaDemoRegistros("1.1.1");
    const auto passivo = ContaDemoRegistros("2.1");
    const auto receita = ContaDemoRegistros("3.1");
    // The ratio needs both of the lines that follow: sequence 1 puts the current balance of the
    // 1.1.1 account in the dividend (TIPOINDICE 2), and sequence 2 puts that of the 2.1 account in
    // the divisor (TIPOINDICE 1).
    merge("INDICE", {"CODIGOINDICE"},
          origem({{"CODIGOINDICE", 1},
                  {"DESCRINDICE", "Liquidez Corrente"},
                  {"TIPORESULTADO", 1},
                  {"NUMERODECIMAL", 2}}));
    merge("INDICESEQ", {"CODIGOINDICE", "SEQ"},
          {{"CODIGOINDICE", 1},
           {"SEQ", 1},
           {"TIPOINDICE", 2},
           {"CONTACTB", circulante},
           {"TIPOSALDO", 5},
           {"OPERACAO", 1}});
    merge("INDICESEQ", {"CODIGOINDICE", "SEQ"},
          {{"CODIGOINDICE", 1},
           {"SEQ", 2},
           {"TIPOINDICE", 1},
           {"CONTACTB", passivo},
           {"TIPOSALDO", 5},
           {"OPERACAO", 1}});
    merge("REGRAAUDCTB", {"CODIGOREGRAAUDCTB"},
          origem({{"CODIGOREGRAAUDCTB", 1},
                  {"DESCRREGRAAUDCTB", "Caixa não pode ficar credor"},
                  {"CODIGOGRUAUDITORIA", 1}}));
    merge("REGRAAUDCTBSEQ", {"CODIGOREGRAAUDCTB", "SEQ"},
          {{"CODIGOREGRAAUDCTB", 1},
           {"SEQ", 1},
           {"TIPOREGRAAUDCTB", 1},
           {"CONTACTB", circulante},
           {"TIPOSALDO", 5},
           {"OPERACAO", 1}});
    merge("RECEITA", {"CODIGORECEITA"},
          origem({{"CODIGORECEITA", 1}, {"DESCRRECEITA", "Receita de vendas"}, {"CODIGOGRURECEITA", 1}}));
    merge("RECEITASEQ", {"CODIGORECEITA", "SEQ"},
          {{"CODIGORECEITA", 1}, {"SEQ", 1}, {"CONTACTB", receita}, {"TIPOSALDO", 2}, {"OPERACAO", 1}});
}

void PreencherDemoRegistrosDemonstracao(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    // Everything up to Confirmar belongs to one transaction, so the groups, the standard rows and
    // the company copies are committed together.
    fw::Transacao transacao(con);
    // The audit and revenue groups are written first because the rules and revenues written below
    // refer to their code 1.
    fw::Merge(con, "GRUAUDITORIA", {"CODIGOGRUAUDITORIA"},
              {{"CODIGOGRUAUDITORIA", 1}, {"DESCRGRUAUDITORIA", "Disponibilidades"}});
    fw::Merge(con, "GRURECEITA", {"CODIGOGRURECEITA"},
              {{"CODIGOGRURECEITA", 1}, {"DESCRGRURECEITA", "Receitas operacionais"}});
    GravarDemoRegistros(con, {"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo, std::nullopt}, "PAD");
    const auto empresas =
        fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, CODIGOPADRAO FROM CFGEMPRESACTB ORDER BY "
                             "CODIGOEMPRESA");
    // A company without a standard chart has a null CODIGOPADRAO and gets origin 2; one that
    // follows a chart gets origin 1. The rows are otherwise the same.
    for (const auto& e : empresas->Linhas())
        GravarDemoRegistros(con, {"CODIGOEMPRESA", e[0].AsInt(), e[1].IsNull() ? 2 : 1}, "ESP");
    transacao.Confirmar();
    saida << fmt::format("  índice, regra de auditoria e receita no plano padrão e em {} empresas\n",
                         empresas->RecordCount());
}

} // namespace

static const fw::RegistrarDemo demoRegistrosDemonstracao{"Índices, regras de auditoria e receitas", 156,
                                                         &PreencherDemoRegistrosDemonstracao};

} // namespace vorn::demo
