// The demonstration cost centres: the food company (2) keeps managerial accounting with a plan of
// administrative, commercial and production centres.

#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <cstdint>
#include <string>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoCentroCusto = 2;

// One row of the plan. The dots in classificacao carry the hierarchy: "1.01.001" lies under
// "1.01", which lies under "1".
struct CentroDemo {
    std::int64_t codigo;
    int tipo; // 1 synthetic, 2 analytic
    const char* classificacao;
    const char* descricao;
};

// Parents come before their children, and only the third level is analytic. The demonstration
// distributions find centres by classification: "3.01.002" receives 50 % of account 4.1.1.01.004.
// Changing a classification used there makes that share be skipped without an error, leaving the
// account below 100 %.
constexpr CentroDemo kCentros[] = {
    {1, 1, "1", "Administrativo"},
    {2, 1, "1.01", "Diretoria"},
    {3, 2, "1.01.001", "Presidência"},
    {4, 2, "1.01.002", "Diretoria Financeira"},
    {5, 1, "1.02", "Serviços Administrativos"},
    {6, 2, "1.02.001", "Contabilidade"},
    {7, 2, "1.02.002", "Recursos Humanos"},
    {8, 2, "1.02.003", "Tecnologia da Informação"},
    {9, 2, "1.02.004", "Jurídico"},
    {10, 2, "1.02.005", "Compras"},
    {11, 1, "2", "Comercial"},
    {12, 1, "2.01", "Vendas"},
    {13, 2, "2.01.001", "Vendas Varejo"},
    {14, 2, "2.01.002", "Vendas Atacado"},
    {15, 2, "2.01.003", "Televendas"},
    {16, 1, "2.02", "Marketing"},
    {17, 2, "2.02.001", "Publicidade"},
    {18, 2, "2.02.002", "Promoções"},
    {19, 1, "2.03", "Logística"},
    {20, 2, "2.03.001", "Expedição"},
    {21, 2, "2.03.002", "Frota Própria"},
    {22, 1, "3", "Produção"},
    {23, 1, "3.01", "Fábrica"},
    {24, 2, "3.01.001", "Recebimento de Matéria-Prima"},
    {25, 2, "3.01.002", "Processamento"},
    {26, 2, "3.01.003", "Embalagem"},
    {27, 2, "3.01.004", "Controle de Qualidade"},
    {28, 1, "3.02", "Apoio à Produção"},
    {29, 2, "3.02.001", "Manutenção"},
    {30, 2, "3.02.002", "Almoxarifado"},
    {31, 2, "3.02.003", "Segurança do Trabalho"},
};

// Switches cost centres on for the company, then writes the group configuration, then the centres.
// Rows are merged on their key columns, so the codes in kCentros identify the rows and should stay
// stable.
void PreencherDemoCentroCusto(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream&) {
    fw::Merge(con, "CFGEMPRESACTB", {"CODIGOEMPRESA"},
              {{"CODIGOEMPRESA", kEmpresaDemoCentroCusto},
               {"UTILCENTROCUSTO", "1"},
               // From the start of the current fiscal year.
               {"INICIOUTILCENTROCUSTO", fw::Data(fw::Data::Hoje().Ano(), 1, 1)}});
    fw::CamposValores cfg{{"CODIGOEMPRESA", kEmpresaDemoCentroCusto}};
    // Nine groups, the number the table and LerMascarasCentroCusto work with. All go into one row:
    // the company plus nine masks and nine natures, 19 values.
    for (int g = 1; g <= 9; ++g) {
        const auto n = std::to_string(g);
        // The mask has the shape of the classifications above: one digit, two digits, three
        // digits, as in "1.01.001".
        cfg.emplace_back("MASCGRUPO" + n, "9.99.999");
        // Natures alternate: groups 1, 3, 5, 7 and 9 get 1, and groups 2, 4, 6 and 8 get -1.
        cfg.emplace_back("NATURGRUPO" + n, g % 2 == 1 ? 1 : -1);
    }
    fw::Merge(con, "CFGCENTROCUSTO", {"CODIGOEMPRESA"}, cfg);
    for (const auto& c : kCentros)
        fw::Merge(con, "CENTROCUSTO", {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
                  {{"CODIGOEMPRESA", kEmpresaDemoCentroCusto},
                   {"CODIGOCENTROCUSTO", c.codigo},
                   {"TIPOCENTROCUSTO", c.tipo},
                   {"CLASSIFCENTROCUSTO", c.classificacao},
                   {"DESCRCENTROCUSTO", c.descricao}});
}

} // namespace

// After the companies' chart configuration, which writes CFGEMPRESACTB.
static const fw::RegistrarDemo demoCentroCusto{"Centros de custo", 120, &PreencherDemoCentroCusto};

} // namespace vorn::demo
