// The demonstration's previous chart: the retailer (company 4) changed its cash account when it changed
// office, so its first posting account carries the two accounts of the former chart it replaced (I157),
// and the K935 justification of that account.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <string>

namespace vorn::ecd {
namespace {

constexpr int kEmpresaDemoI157 = 4;

void PreencherDemoPlanoAnteriorI157(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const fw::Valores empresa{fw::Variant(kEmpresaDemoI157)};
    const auto conta = fw::ExecutarSQL(con,
                                       "SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = "
                                       ":pEmpresa AND TIPOCONTA = 2 ORDER BY CLASSIFCONTA, CONTACTB",
                                       empresa);
    const auto cfg = fw::ExecutarSQL(
        con, "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa", empresa);
    const auto estab =
        fw::ExecutarSQL(con,
                        "SELECT CODIGOESTAB FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa ORDER BY "
                        "CODIGOESTAB",
                        empresa);
    if (conta->RecordCount() == 0 || cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull() ||
        estab->RecordCount() == 0)
        return;
    const auto contaCtb = conta->Valor(0, 0);
    const auto data = cfg->Valor(0, 0).AsData().PrimeiroDiaMes().AddDias(-1);
    struct Anterior {
        int sequencia;
        const char* classificacao;
        std::int64_t codigo;
        const char* descricao;
        const char* valor;
    };
    for (const auto& a : {Anterior{1, "1.1.1", 1010001, "CAIXA GERAL", "1850.40"},
                          Anterior{2, "1.1.1", 1010002, "CAIXA FILIAL CENTRO", "649.60"}})
        fw::Merge(con, "PLANOESPECPLANOANTERIOR", {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "SEQUENCIA"},
                  {{"CODIGOEMPRESA", kEmpresaDemoI157},
                   {"CODIGOESTAB", estab->Valor(0, 0)},
                   {"CONTACTB", contaCtb},
                   {"SEQUENCIA", a.sequencia},
                   {"CLASSIFCONTAANTERIOR", a.classificacao},
                   {"CONTACTBANTERIOR", a.codigo},
                   {"DESCRCONTAANTERIOR", a.descricao},
                   {"DATASALDO", data},
                   {"NATURSALDO", 1},
                   {"VALORSALDO", fw::Decimal::Parse(a.valor)}});
    fw::Merge(con, "CONTAJUSTIFICATIVAREGK935", {"CODIGOEMPRESA", "CONTACTB"},
              {{"CODIGOEMPRESA", kEmpresaDemoI157},
               {"CONTACTB", contaCtb},
               {"JUSTIFICATIVA",
                "Saldo consolidado difere pela eliminação de operações entre as filiais do grupo."}});
    saida << "  plano anterior (I157): conta " << contaCtb.AsString() << " com 2 contas anteriores\n";
}

} // namespace

static const fw::RegistrarDemo demoPlanoAnteriorI157{"Plano de contas anterior (I157)", 910,
                                                     &PreencherDemoPlanoAnteriorI157};

} // namespace vorn::ecd
