// The demonstration's standard chart: its configuration, its accounts with every value the standard chart
// screen requires, and the client and supplier group whose codes every person of the installation receives.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/base/Variant.h"
#include "framework/db/MergePreparado.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <string>
#include <vector>

namespace vorn::demo {
namespace {

// Used by the group, by its links to people and by the chart's configuration, which must all name
// the same group.
constexpr int kGrupoPessoaDemo = 1;

// Writes the group and then links every person already in PESSOA to it; people inserted after this
// has run get no accounts from it.
void PreencherGrupoPessoa(fw::Conexao& con) {
    // The client range ends one below the supplier start, so the two never overlap. The supplier
    // range covers 100000 codes.
    fw::Merge(con, "GRUPESSOA", {"CODIGOGRUPESSOA"},
              {{"CODIGOGRUPESSOA", kGrupoPessoaDemo},
               {"DESCRGRUPESSOA", "Clientes e Fornecedores"},
               {"INTCONTACLIINI", fw::demo::kInicioClientesDemo},
               {"INTCONTACLIFIM", fw::demo::kInicioFornecedoresDemo - 1},
               {"INTCONTAFORINI", fw::demo::kInicioFornecedoresDemo},
               {"INTCONTAFORFIM", fw::demo::kInicioFornecedoresDemo + 99999}});
    auto pessoas = fw::ExecutarSQL(con, "SELECT CODIGOPESSOA FROM PESSOA ORDER BY CODIGOPESSOA");
    for (std::size_t i = 0; i < pessoas->RecordCount(); ++i) {
        const auto pessoa = pessoas->Valor(i, 0).AsInt64();
        // Both accounts are the range start plus the person's code: person 25 gets the client
        // start + 25 and the supplier start + 25. The codes stay within the ranges above only
        // while the person's code is smaller than the range's size.
        fw::Merge(con, "GRUPESSOACONTACTB", {"CODIGOGRUPESSOA", "CODIGOPESSOA"},
                  {{"CODIGOGRUPESSOA", kGrupoPessoaDemo},
                   {"CODIGOPESSOA", pessoa},
                   {"CONTACTBCLI", fw::demo::kInicioClientesDemo + pessoa},
                   {"CONTACTBFOR", fw::demo::kInicioFornecedoresDemo + pessoa}});
    }
}

void PreencherConfiguracao(fw::Conexao& con) {
    fw::CamposValores campos{{"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo},
                             {"DESCRPLANO", "Plano Padrão Exatta - Comércio e Indústria"},
                             {"CONTAINICIAL", 1},
                             {"CONTAFINAL", 9999},
                             {"CODIGOGRUPESSOA", kGrupoPessoaDemo},
                             {"CLASSIFCLIENTE", fw::demo::kClassifClientesDemo},
                             {"CLASSIFFORNEC", fw::demo::kClassifFornecedoresDemo},
                             {"PLANOREFER", 10}};
    // The table has one set of columns per group, so the names are built from the number: group 3
    // fills MASCGRUPO3, NATURGRUPO3 and TIPOGRUPO3. The mask is the same for all nine, while
    // nature and type depend on the group.
    for (int g = 1; g <= 9; ++g) {
        const auto n = std::to_string(g);
        campos.emplace_back("MASCGRUPO" + n, fw::demo::kMascaraDemo);
        campos.emplace_back("NATURGRUPO" + n, fw::demo::NaturezaGrupoDemo(g));
        campos.emplace_back("TIPOGRUPO" + n, fw::demo::TipoGrupoDemo(g));
    }
    fw::Merge(con, "CFGPLANOPADRAO", {"CODIGOPADRAO"}, campos);
}

// Collects all accounts first and sends them in one block merge instead of one statement per
// account. The fixed values agree with the account form's rules: CONTAIMOB "0" goes with nature 1,
// charge 1 and zero rate and limit, and TIPOCOTACAO 1 goes with COTACAO 1. The adjustment rate is
// left out because AJUSTEVALORPRESENTE is "0".
void PreencherContas(fw::Conexao& con) {
    std::vector<fw::CamposValores> contas;
    for (const auto& c : fw::demo::ContasPlanoDemo())
        contas.push_back({{"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo},
                          {"CONTACTB", c.conta},
                          {"TIPOCONTA", c.tipo},
                          {"CLASSIFCONTA", c.classificacao},
                          {"DESCRCONTA", c.descricao},
                          {"TIPOCONTACALC", 1},
                          {"NATURSALDO", c.natureza},
                          {"APELIDOCONTA", fw::SugerirApelido(c.descricao, 10)},
                          {"EMITIRBALANCO", 1},
                          {"CTRLSALDO", 1},
                          {"TIPOCOTACAO", 1},
                          {"COTACAO", 1},
                          {"CONTAIMOB", "0"},
                          {"NATURIMOB", 1},
                          {"TIPOENCARGO", 1},
                          {"TAXAENCARGO", fw::Decimal(0)},
                          {"LIMITEENCARGO", fw::Decimal(0)},
                          {"DATAHORACADAST", fw::DataHora::Agora()},
                          {"TIPOCONTROLECONTABIL", "LN"},
                          {"AJUSTEVALORPRESENTE", "0"},
                          {"AJUSTEPATRIMONIAL", "0"},
                          {"IMPAIRMENT", "0"}});
    fw::MergeEmBlocos(con, "PLANOPADRAO", {"CODIGOPADRAO", "CONTACTB"}, contas);
}

// The group comes before the configuration that names it, and the configuration before the
// accounts of its chart, so each row is written after those it refers to.
void PreencherDemoPlanoPadrao(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    PreencherGrupoPessoa(con);
    PreencherConfiguracao(con);
    PreencherContas(con);
    saida << "Plano padrão " << fw::demo::kPlanoPadraoDemo << ": " << fw::demo::ContasPlanoDemo().size()
          << " contas\n";
}

} // namespace

// The static object's constructor passes title and routine to the framework.
static const fw::RegistrarDemo demoPlanoPadrao{"Plano de contas padrão", 100, &PreencherDemoPlanoPadrao};

} // namespace vorn::demo
