// The demonstration companies' charts: the office keeps a chart of its own, the client companies follow the
// standard chart; the food company also has client and supplier accounts of the person group.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/base/Variant.h"
#include "framework/db/MergePreparado.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/session/Sessao.h"
#include "framework/session/Usuario.h"

#include <string>
#include <utility>
#include <vector>

namespace vorn::demo {
namespace {

// `segueOPadrao` decides whether the company's CODIGOPADRAO is filled or null. `usaGrupoPessoa`
// sets USAGRUPESSOAPADRAO and also decides whether the accounts per person are added.
struct EmpresaPlano {
    int empresa;
    bool segueOPadrao;
    bool usaGrupoPessoa;
};

// The two flags are positional: follows the standard chart, then uses the person group. Company 2
// is the only one with both on, and company 1 has neither.
constexpr EmpresaPlano kEmpresas[] = {{1, false, false}, {2, true, true}, {3, true, false}, {4, true, false}};
// How many persons get client and supplier accounts in the food company's chart.
constexpr int kPessoasComConta = 8;

// Writes the company's settings in three tables, each merged on CODIGOEMPRESA. A company that does
// not follow the standard chart gets a null CODIGOPADRAO, not a zero.
void PreencherConfiguracaoEmpresa(fw::Conexao& con, const EmpresaPlano& e) {
    fw::Merge(con, "CFGEMPRESACTB", {"CODIGOEMPRESA"},
              {{"CODIGOEMPRESA", e.empresa},
               {"CODIGOPADRAO", e.segueOPadrao ? fw::Variant(fw::demo::kPlanoPadraoDemo) : fw::Variant()},
               {"UTILLOTE", "0"},
               {"INFORMAORIGEMLCTOCTB", "0"},
               {"UTILCENTROCUSTO", "0"},
               {"DATAINICIALEXERC", fw::Data(2026, 1, 1)},
               {"DATAFINALEXERC", fw::Data(2026, 12, 31)}});
    fw::Merge(con, "CFGEMPRESAGEM", {"CODIGOEMPRESA"},
              {{"CODIGOEMPRESA", e.empresa}, {"USAGRUPESSOAPADRAO", e.usaGrupoPessoa ? "1" : "0"}});
    // The person group and the client and supplier classifications are written for each company,
    // even where USAGRUPESSOAPADRAO is "0".
    fw::CamposValores campos{{"CODIGOEMPRESA", e.empresa},
                             {"CODIGOGRUPESSOA", 1},
                             {"CLASSIFCLIENTE", fw::demo::kClassifClientesDemo},
                             {"CLASSIFFORNEC", fw::demo::kClassifFornecedoresDemo}};
    // The column names are built from the group number: g = 3 fills MASCGRUPO3, NATURGRUPO3 and
    // TIPOGRUPO3. The mask is the same for all nine groups, while nature and type depend on the
    // group.
    for (int g = 1; g <= 9; ++g) {
        const auto n = std::to_string(g);
        campos.emplace_back("MASCGRUPO" + n, fw::demo::kMascaraDemo);
        campos.emplace_back("NATURGRUPO" + n, fw::demo::NaturezaGrupoDemo(g));
        campos.emplace_back("TIPOGRUPO" + n, fw::demo::TipoGrupoDemo(g));
    }
    fw::Merge(con, "CFGPLANOESPEC", {"CODIGOEMPRESA"}, campos);
}

fw::CamposValores CamposConta(int empresa, std::int64_t conta, int tipo, const std::string& classificacao,
                              const std::string& descricao, int natureza) {
    return {{"CODIGOEMPRESA", empresa},
            {"CONTACTB", conta},
            {"TIPOCONTA", tipo},
            {"CLASSIFCONTA", classificacao},
            {"DESCRCONTA", descricao},
            {"TIPOCONTACALC", 1},
            {"EMITIRBALANCO", 1},
            {"NATURSALDO", natureza},
            {"CTRLSALDO", 1},
            {"TIPOCOTACAO", 1},
            {"COTACAO", 1},
            {"CONTAIMOB", classificacao.starts_with("1.2.3.01.") ? "1" : "0"},
            {"NATURIMOB", 1},
            {"TIPOENCARGO", 1},
            {"TAXAENCARGO", 0},
            {"LIMITEENCARGO", 0},
            {"APELIDOCONTA", fw::SugerirApelido(descricao, 10)},
            {"TIPOCONTROLECONTABIL", "LN"},
            {"AJUSTEVALORPRESENTE", "0"},
            {"AJUSTEPATRIMONIAL", "0"},
            {"IMPAIRMENT", "0"}};
}

// Takes the persons with the lowest codes, up to kPessoasComConta, and appends two accounts for
// each. With no rows in PESSOA the list stays as it was, so persons must be loaded earlier for
// these accounts to appear.
void AcrescentarContasPessoas(fw::Conexao& con, int empresa, std::vector<fw::CamposValores>& contas) {
    auto pessoas = fw::ExecutarSQL(con, "SELECT CODIGOPESSOA, NOMEPESSOA FROM PESSOA ORDER BY CODIGOPESSOA");
    for (std::size_t i = 0; i < pessoas->RecordCount() && i < kPessoasComConta; ++i) {
        const auto pessoa = pessoas->Valor(i, 0).AsInt64();
        const auto nome = pessoas->Valor(i, 1).AsString().substr(0, 50);
        // The account number is a base plus the person's code: code 5 gives kInicioClientesDemo +
        // 5 here and kInicioFornecedoresDemo + 5 below. Clients and suppliers cannot collide while
        // the codes are smaller than the distance between the bases. All client accounts share one
        // classification, so the number is what tells them apart.
        contas.push_back(CamposConta(empresa, fw::demo::kInicioClientesDemo + pessoa, 2,
                                     fw::demo::kClassifClientesDemo, nome, 1));
        // The supplier account differs in base, classification and nature: -1 where the client
        // account has 1.
        contas.push_back(CamposConta(empresa, fw::demo::kInicioFornecedoresDemo + pessoa, 2,
                                     fw::demo::kClassifFornecedoresDemo, nome, -1));
    }
}

void PreencherDemoPlanoEspec(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    // The accounts through the company-chart module, so its checks hold for them.
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    // The session gets an administrator as its user before the first account is recorded through
    // it.
    sessao.GetUsuario() = fw::Usuario{.codigo = 1, .nome = "admin", .administrador = true};
    // For each company the settings are written first, then the accounts.
    for (const auto& e : kEmpresas) {
        PreencherConfiguracaoEmpresa(con, e);
        std::vector<fw::CamposValores> contas;
        for (const auto& c : fw::demo::ContasPlanoDemo())
            contas.push_back(
                CamposConta(e.empresa, c.conta, c.tipo, c.classificacao, c.descricao, c.natureza));
        // Person accounts join the same list as the chart's, so one call to GravarContasDemo
        // records both kinds in the same way.
        if (e.usaGrupoPessoa) AcrescentarContasPessoas(con, e.empresa, contas);
        fw::demo::GravarContasDemo(sessao, contas);
    }
    saida << "Planos de contas das empresas: " << std::size(kEmpresas) << " empresas, "
          << fw::demo::ContasPlanoDemo().size() << " contas cada\n";
}

// The origins users keep for the entries they bring from their own routines.
void PreencherDemoOrigemLctoCtb(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    // The codes are text, which keeps the leading zero: "01" is stored, not 1.
    const std::pair<const char*, const char*> origens[] = {
        {"01", "Folha de pagamento"}, {"02", "Controle patrimonial"}, {"03", "Ajustes de auditoria"}};
    // The code is the merge key, so changing a code here names another origin, while changing a
    // description keeps the same one.
    for (const auto& [codigo, descricao] : origens)
        fw::Merge(con, "ORIGEMLCTOCTB", {"CODIGOORIGLCTOCTB"},
                  {{"CODIGOORIGLCTOCTB", codigo}, {"DESCRORIGLCTOCTB", descricao}});
    saida << "Origens de lançamento do usuário: " << std::size(origens) << "\n";
}

} // namespace

// Constructing this object is what registers the routine. It must stay even though nothing reads
// it, because the routine has no direct call here.
static const fw::RegistrarDemo demoPlanoEspec{"Plano de contas das empresas", 110, &PreencherDemoPlanoEspec};
static const fw::RegistrarDemo demoOrigemLctoCtb{"Origens de lançamento", 111, &PreencherDemoOrigemLctoCtb};

} // namespace vorn::demo
