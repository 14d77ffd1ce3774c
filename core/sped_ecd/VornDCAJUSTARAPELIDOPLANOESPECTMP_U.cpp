// The accounts of the ECD file a user read in the previous-chart maintenance, kept per company,
// establishment and user in AJUSTARAPELIDOPLANOESPECTMP while the screen is open, and their lookup, through
// which the browser offers them as previous accounts.

#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn::ecd {
namespace {

fw::TabelaDef TabelaAjustarApelidoPlanoEspecTmp() {
    using fw::TipoColuna;
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    using fw::irmaos::Texto;
    return {.nome = "AJUSTARAPELIDOPLANOESPECTMP",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOUSUARIO", TipoColuna::Smallint),
                        Obrigatoria("ID", TipoColuna::Integer), Texto("REGISTRO", 20),
                        ColunaTabela("DATA", TipoColuna::Date),
                        ColunaTabela("NATUREZA", TipoColuna::Smallint), Texto("TIPO", 1),
                        ColunaTabela("NIVEL", TipoColuna::Decimal, 10, 2), Texto("ORDENACAO", 100),
                        Texto("CLASSIFICACAO", 100), Texto("CLASSIFICACAOANT", 100), Texto("DESCRICAO", 300)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOUSUARIO", "ID"}};
}

fw::CampoTela TextoDCAjustarApelidoTmp(const char* nome, const char* caption, int tamanho,
                                       bool visivel = true) {
    return fw::CampoDefinido(
        nome, {.caption = caption, .tipo = fw::TipoCampo::String, .tamanho = tamanho, .visible = visivel});
}

const fw::DeclaracaoTela kDeclDCAjustarApelidoPlanoEspecTmp{
    .tabela = "AJUSTARAPELIDOPLANOESPECTMP",
    .caption = "Ajustar Apelido Plano de contas Temp",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOUSUARIO;ID",
    .campos = {{.nome = "CODIGOEMPRESA", .visible = false},
               {.nome = "CODIGOESTAB", .visible = false},
               fw::CampoDefinido("CODIGOUSUARIO",
                                 {.caption = "Usuário", .tipo = fw::TipoCampo::Smallint, .visible = false}),
               fw::CampoDefinido(
                   "ID", {.caption = "Identificador", .tipo = fw::TipoCampo::Integer, .visible = false}),
               TextoDCAjustarApelidoTmp("REGISTRO", "Registro", 20),
               fw::CampoDefinido("DATA", {.caption = "Data", .tipo = fw::TipoCampo::Date}),
               fw::CampoDefinido("NATUREZA", {.caption = "Natureza", .tipo = fw::TipoCampo::Smallint}),
               TextoDCAjustarApelidoTmp("TIPO", "Tipo Conta", 1),
               fw::CampoDefinido(
                   "NIVEL", {.caption = "Nível", .tipo = fw::TipoCampo::FMTBcd, .precisao = 10, .escala = 2}),
               TextoDCAjustarApelidoTmp("ORDENACAO", "Ordenação", 100, false),
               TextoDCAjustarApelidoTmp("CLASSIFICACAO", "Conta/Classificação", 100),
               TextoDCAjustarApelidoTmp("CLASSIFICACAOANT", "Conta/Classificação Nível", 100),
               TextoDCAjustarApelidoTmp("DESCRICAO", "Descrição", 300)},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .ordem = "CODIGOEMPRESA;CODIGOESTAB;CODIGOUSUARIO;ID",
    .tabelaPropria = false,
};

class TVornDCAJUSTARAPELIDOPLANOESPECTMP : public fw::TnDCClientDataSet {
public:
    explicit TVornDCAJUSTARAPELIDOPLANOESPECTMP(fw::Sessao& sessao)
        : TnDCClientDataSet(sessao, kDeclDCAjustarApelidoPlanoEspecTmp) {}
};

} // namespace

static const fw::RegistrarTabela registroAjustarApelidoPlanoEspecTmp{TabelaAjustarApelidoPlanoEspecTmp()};
static const fw::RegistrarClasse<TVornDCAJUSTARAPELIDOPLANOESPECTMP> regDCAjustarApelidoPlanoEspecTmp{
    "TVornDCAJUSTARAPELIDOPLANOESPECTMP", "TnDCClientDataSet", {}};

} // namespace vorn::ecd
