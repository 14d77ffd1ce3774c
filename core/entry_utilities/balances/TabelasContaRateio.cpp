// The least of the accounts that take a cost-centre distribution, which the opening-balance screen reads;
// the cost-centre registers own the table.

#include "framework/data/UsosReferencia.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

fw::TabelaDef PlEspecCenCus() {
    return {.nome = "PLESPECCENCUS",
            .colunas = {fw::irmaos::Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        fw::irmaos::Obrigatoria("CONTACTB", fw::TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroPlEspecCenCus{PlEspecCenCus()};

static const fw::RegistrarUso usoPlEspecCenCusTabelasContaRateio{
    {.tipo = "CONTACTB",
     .tabela = "PLESPECCENCUS",
     .colunas = "CODIGOEMPRESA;CONTACTB",
     .descricao = "contas com distribuição gerencial",
     .mensagem = "Não é possível excluir a conta: ela tem rateio por centros de custo!"}};

} // namespace vorn
