// Tables of the standard charts no register declares: the saved DRE links. Also the least of the company
// tables this library writes or reads.

#include "framework/data/UsosReferencia.h"
#include "framework/siblings/DefinicaoColunas.h"

#include <string>

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// The DRE line each standard account had under a DRE plan, kept to be restored when the chart returns to
// that plan. No foreign key: the saved links outlive a plan change, not an account.
TabelaDef PlanoPadraoPlanoDre() {
    return {.nome = "PLANOPADRAOPLANODRE",
            .colunas = {Obrigatoria("CODIGOPADRAO", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                        ColunaTabela("CONTADRE", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOPADRAO", "CONTACTB", "CODIGODRE"}};
}

// The company accounts' DRE lines kept per DRE plan, written when a standard chart changes its DRE plan.
TabelaDef PlanoEspecPlanoDre() {
    return {.nome = "PLANOESPECPLANODRE",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                        ColunaTabela("CONTADRE", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGODRE"},
            .dono = false};
}

// The company's closing configuration: how the year-end entries zero the result accounts (TIPOLCTOCTB 1
// single, 2 double entry), against which counterpart account (which therefore may not be deactivated), with
// which histories, and which first-level groups ("1" / "0") and further classifications are zeroed. The
// screen requires the type, account and histories; the columns take rows written by other means too.
TabelaDef CfgZeramentoCtb() {
    TabelaDef t{.nome = "CFGZERAMENTOCTB", .chavePrimaria = {"CODIGOEMPRESA"}};
    t.colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                 ColunaTabela("TIPOLCTOCTB", TipoColuna::Smallint),
                 ColunaTabela("CONTACTBCONPART", TipoColuna::Bigint),
                 ColunaTabela("CODIGOHISTCTBCONPART", TipoColuna::Smallint),
                 Texto("COMPLHISTCONPART", 300),
                 ColunaTabela("CODIGOHISTCTBCONREST", TipoColuna::Smallint),
                 Texto("COMPLHISTCONREST", 300)};
    const auto simNao = [](std::string nome) {
        return ColunaDef{.nome = std::move(nome),
                         .tipo = TipoColuna::Texto,
                         .tamanho = 1,
                         .notNull = true,
                         .padrao = "'0'"};
    };
    for (int grupo = 1; grupo <= 9; ++grupo)
        t.colunas.push_back(simNao("ZERAGRUPO" + std::to_string(grupo)));
    t.colunas.push_back(Texto("ZERAGRUPOOUTROS", 300));
    t.colunas.push_back(simNao("GERALCTOAUTO"));
    return t;
}

} // namespace

static const RegistrarTabela registroPlanoPadraoPlanoDre{PlanoPadraoPlanoDre()};
static const RegistrarTabela registroPlanoEspecPlanoDre{PlanoEspecPlanoDre()};
static const RegistrarTabela registroCfgZeramentoCtb{CfgZeramentoCtb()};

// The closing configuration names the counterpart account and its histories.
static const RegistrarUso usoCfgZeramentoContaTabelasPlanoPadrao{{.tipo = "CONTACTB",
                                                                  .tabela = "CFGZERAMENTOCTB",
                                                                  .colunas = "CODIGOEMPRESA;CONTACTBCONPART",
                                                                  .descricao = "configuração de zeramento"}};
static const RegistrarUso usoCfgZeramentoHistPartTabelasPlanoPadrao{
    {.tipo = "CODIGOHISTCTB",
     .tabela = "CFGZERAMENTOCTB",
     .colunas = "CODIGOHISTCTBCONPART",
     .descricao = "configuração de zeramento"}};
static const RegistrarUso usoCfgZeramentoHistRestTabelasPlanoPadrao{
    {.tipo = "CODIGOHISTCTB",
     .tabela = "CFGZERAMENTOCTB",
     .colunas = "CODIGOHISTCTBCONREST",
     .descricao = "configuração de zeramento"}};

} // namespace fw
