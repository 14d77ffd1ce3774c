// Demonstration data for the chart utilities: in the food company (person groups on) two supplier accounts
// registered twice as "FRETES A PAGAR", with entries and opening balances on both, and supplier accounts
// described by variant spellings of persons that have none; in the metal company client accounts no entry
// ever used.

#include "entries/journal/DemoLancamentos.h"
#include "entries/journal/LancamentosDemo.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

// Fills two companies with accounts, balances and entries for trying out the merging and relating
// of accounts. After two checks that can end the run with nothing written, it works inside one
// transaction: accounts come first, their numbers are gathered in a list, and that list is what
// the entry generator receives. The client accounts of the other company stay out of the list,
// which is what keeps them without movement. The static object at the end is the only way in,
// since all the rest has internal linkage.
constexpr int kEmpresaGruposDCP = 2;
constexpr int kEmpresaSemGruposDCP = 3;
// The first number doubles as the mark that the data already exists, so it has to be among the
// accounts written.
constexpr std::int64_t kDuplicadasDCP[] = {290001, 290002};
// Up to three accounts are numbered from here, 290010 to 290012, clear of the duplicated pair.
constexpr std::int64_t kInicioVariantesDCP = 290010;
constexpr std::int64_t kInicioInativasDCP = 190001;

// Writes one account of the chart; the callers pass natureza -1 for suppliers and 1 for clients,
// and the short name is derived from the description.
void ContaDCP(fw::Sessao& sessao, int empresa, std::int64_t conta, const char* classif,
              const std::string& descricao, int natureza) {
    fw::demo::GravarContasDemo(sessao, {{{"CODIGOEMPRESA", empresa},
                                         {"CONTACTB", conta},
                                         {"TIPOCONTA", 2},
                                         {"CLASSIFCONTA", classif},
                                         {"DESCRCONTA", descricao},
                                         {"NATURSALDO", natureza},
                                         {"TIPOCONTACALC", 1},
                                         {"EMITIRBALANCO", 1},
                                         {"APELIDOCONTA", fw::SugerirApelido(descricao, 10)},
                                         {"TIPOCONTROLECONTABIL", "LN"},
                                         {"AJUSTEVALORPRESENTE", "0"},
                                         {"AJUSTEPATRIMONIAL", "0"},
                                         {"IMPAIRMENT", "0"}}});
}

// "Transportadora Rota Sul Ltda" -> "TRANSPORTADORA ROTTA SUL": upper case, no accents, no "Ltda", one letter
// doubled; the phonetic key stays the person's.
std::string VarianteDCP(const std::string& nome) {
    std::string r;
    // Rebuilding the name word by word also drops the empty pieces left by repeated spaces.
    for (const auto& p : fw::StrToStrArray(fw::MaiusculaBR(fw::ExcluiAcentos(nome)), " "))
        if (!fw::MesmoTexto(p, "LTDA") && !p.empty()) r += (r.empty() ? "" : " ") + p;
    // The search starts at the second character, so a leading T is not the one doubled: "ROTA SUL"
    // becomes "ROTTA SUL". A name with no later T stays as it is.
    if (const auto i = r.find('T', 1); i != std::string::npos) r.insert(i, "T");
    // Cut last, so that the inserted letter counts towards the 50 characters.
    return r.substr(0, 50);
}

void PreencherDemoContasDuplicadasPessoas(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    // Both companies must be configured; with fewer than two rows nothing is written.
    if (fw::ExecutarSQL(con, "SELECT 1 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA IN (:a, :b)",
                        {kEmpresaGruposDCP, kEmpresaSemGruposDCP})
            ->RecordCount() < 2)
        return;
    // A second run stops here; otherwise the opening balances below would be inserted again.
    if (!fw::ExecutarSQL(con, "SELECT 1 FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB = :c",
                         {kEmpresaGruposDCP, kDuplicadasDCP[0]})
             ->IsEmpty())
        return;
    fw::Transacao tr(con);
    SessaoDemo sessao(con);
    std::vector<std::int64_t> contas;
    for (auto c : kDuplicadasDCP) {
        ContaDCP(*sessao, kEmpresaGruposDCP, c, fw::demo::kClassifFornecedoresDemo, "FRETES A PAGAR", -1);
        contas.push_back(c);
        // Balances of 1200 on 290001 and 350 on 290002, dated the day before the year of the
        // entries; merging the two accounts should give 1550.
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
            "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) VALUES (:e, 1, 0, 'LN', "
            ":c, :d, -1, :v, 2)",
            {kEmpresaGruposDCP, c, fw::Data(2025, 12, 31), c == kDuplicadasDCP[0] ? 1200 : 350});
    }
    // Persons of the group without an account in the company's chart.
    const auto pessoas = fw::ExecutarSQL(
        con,
        "SELECT P.NOMEPESSOA FROM PESSOA P JOIN GRUPESSOACONTACTB G ON G.CODIGOPESSOA = P.CODIGOPESSOA AND "
        "G.CODIGOGRUPESSOA = 1 WHERE NOT EXISTS (SELECT 1 FROM PLANOESPEC E WHERE E.CODIGOEMPRESA = :e AND "
        "E.CONTACTB = G.CONTACTBFOR) ORDER BY P.CODIGOPESSOA",
        {kEmpresaGruposDCP});
    std::int64_t variante = kInicioVariantesDCP;
    // Takes three persons at most; with fewer, or none, the duplicated accounts still get their
    // entries.
    for (std::size_t i = 0; i < pessoas->RecordCount() && i < 3; ++i) {
        ContaDCP(*sessao, kEmpresaGruposDCP, variante, fw::demo::kClassifFornecedoresDemo,
                 VarianteDCP(pessoas->Valor(i, 0).AsString()), -1);
        // The number advances only after an account is written, so its distance from the start is
        // the count shown in the final message.
        contas.push_back(variante++);
    }
    // Runs after the accounts exist and spreads 12 entries over the duplicated and variant
    // accounts, with a fixed seed.
    const auto lancamentos = GerarLancamentos(con, {.codigoEmpresa = kEmpresaGruposDCP,
                                                    .quantidade = 12,
                                                    .ano = 2026,
                                                    .contas = contas,
                                                    .estabs = {1},
                                                    .semente = 94});
    // Accounts 190001 to 190003, deliberately not added to contas.
    for (int i = 0; i < 3; ++i)
        ContaDCP(*sessao, kEmpresaSemGruposDCP, kInicioInativasDCP + i, fw::demo::kClassifClientesDemo,
                 fmt::format("CLIENTE INATIVO {}", i + 1), 1);
    // Everything above is confirmed together, so the mark tested at the start never stands for
    // half the data.
    tr.Confirmar();
    saida << fmt::format(
        "  contas duplicadas \"FRETES A PAGAR\" e {} contas de fornecedores a relacionar na empresa "
        "{} ({} lançamentos); 3 contas de clientes sem movimento na empresa {}\n",
        variante - kInicioVariantesDCP, kEmpresaGruposDCP, lancamentos, kEmpresaSemGruposDCP);
}

} // namespace

static const fw::RegistrarDemo demoContasDuplicadasPessoas{
    "Contas duplicadas e contas de pessoas a relacionar", 251, &PreencherDemoContasDuplicadasPessoas};

} // namespace vorn::demo
