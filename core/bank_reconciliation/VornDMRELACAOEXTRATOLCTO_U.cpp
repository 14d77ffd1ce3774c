/*
 * Keeps the relations that turn a bank description of a company's account into a history, a
 * counterpart account and a category. DepoisConfigurar adds two actions that open copying and
 * replicating processes, each primed with values of the current row. Those values travel from the
 * dataset through the action's master link to PassarParametrosRelacaoExtrato, which writes them
 * into the process's parameters. On a post, ValidarDado refuses a synthetic counterpart and, for a
 * new row, a repeated key.
 */
#include "core/bank_reconciliation/VornDMRELACAOEXTRATOLCTO_U.h"

#include "core/bank_reconciliation/CamposConciliacao.h"
#include "core/bank_reconciliation/MensagensConciliacao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

// CATEGORIALCTOCTB borrows the CODIGOCATLAN dictionary entry, whose link field is CODIGOCATLAN.
// This table's column has another name, so camposLigacao is overridden here for the lookup to fill
// the right field. DESCRICAOBANCARIA belongs to the key and is kept in upper case.
const fw::DeclaracaoTela kDeclDMRELACAOEXTRATOLCTO{
    .tabela = "RELACAOEXTRATOLCTO",
    .caption = "Relacionamento Extrato/Lançamentos Bancário e Cartão",
    .chave = "CODIGOEMPRESA;CONTACTB;DESCRICAOBANCARIA",
    .campos =
        {CampoEmpresaConciliacao(),
         CampoContaConciliacao("CONTACTB", "Conta Contábil",
                               "Informe o código da conta contábil conforme o plano de contas", true, false),
         {.nome = "CODIGOHISTCTB",
          .dicionario = "CODIGOHISTCTBATIVO",
          .hint = "Informe o código do Histórico Contábil",
          .required = true},
         fw::CampoDefinido("DESCRICAOBANCARIA", {.caption = "Descrição Bancária",
                                                 .tipo = fw::TipoCampo::String,
                                                 .tamanho = 300,
                                                 .required = true,
                                                 .upperCase = true}),
         fw::CampoDefinido("DIGEXIBEINFO",
                           {.caption = "Incluir Informações na Descrição",
                            .hint = "Selecione os campos que deve ser informado alem da Descrição Bancaria",
                            .tipo = fw::TipoCampo::String,
                            .tamanho = 12,
                            .listaValores = "Número de Documento/Parcelas=1;Número Indentificador=2",
                            .checkList = true}),
         fw::CampoDefinido("AVALIARDESCR", {.caption = "Avaliar Descrição",
                                            .tipo = fw::TipoCampo::Smallint,
                                            .tamanho = 1,
                                            .required = true,
                                            .padrao = fw::Variant(1),
                                            .listaValores = "Exata=1;Parcial=2"}),
         CampoContaConciliacao("CONTACTBCPART", "Conta Contábil Contrapartida", "", true, false),
         {.nome = "CATEGORIALCTOCTB", .dicionario = "CODIGOCATLAN", .camposLigacao = "CATEGORIALCTOCTB"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "00 Áreas de Trabalho\\00 Conciliação Bancária e Financeira\\10 Configurações",
               .caption = "Relacionamento Extrato/Lançamentos Bancário e Cartão",
               .ordem = 50}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCRELACAOEXTRATOLCTO",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "02 Movimentos\\20 Conciliação Bancária",
                                      .caption = "Relacionamento Extrato/Lançamentos Bancário e Cartão"})}},
};

void PassarParametrosRelacaoExtrato(fw::TnDM& dm,
                                    const fw::TnActAbrirProcesso::ParametrosProcesso& parametros) {
    // Only a TnDMPowerParam has parameters to fill. Any other module makes the cast give null, and
    // it is left as it is, without an error.
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm);
    if (!processo) return;
    // The alias is the name given in SetLigacaoMestre, so it has to match a parameter of the
    // opened process.
    for (const auto& [alias, texto] : parametros)
        processo->Param(alias).SetValue(texto);
}

} // namespace

void TVornDMRELACAOEXTRATOLCTO::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto copiar = std::make_unique<fw::TnActAbrirProcesso>("actCopiarDescricoes", "Copiar Descrições",
                                                           "TVornDPRelacaoExtratoLcto",
                                                           &PassarParametrosRelacaoExtrato);
    copiar->SetHint("Copiar descrições bancárias para conciliação");
    copiar->SetControlaDireito(false);
    // Ties the row's company to the process parameter, so the copy starts from the company on
    // screen.
    copiar->SetLigacaoMestre(CDS(), "CODIGOEMPRESA", "pCodigoEmpresa");
    // The action list takes ownership here and copiar is empty afterwards, so its hint, rights and
    // link have to be set before this line.
    Acoes().Add(std::move(copiar));
    auto replicar = std::make_unique<fw::TnActAbrirProcesso>(
        "actReplicarConfiguracao", "Replicar Configuração", "TVornDPReplicarConfiguracaoRelacaoExtratoLcto",
        &PassarParametrosRelacaoExtrato);
    replicar->SetControlaDireito(false);
    // The two lists pair up by position: CODIGOEMPRESA goes to pCodigoEmpresa and CONTACTB to
    // pContaCtbOrigem. Changing the order of one list means changing the other too.
    replicar->SetLigacaoMestre(CDS(), "CODIGOEMPRESA;CONTACTB", "pCodigoEmpresa;pContaCtbOrigem");
    Acoes().Add(std::move(replicar));
}

void TVornDMRELACAOEXTRATOLCTO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    // The entries made from the relation post to its counterpart: a synthetic account would fail them later.
    if (TipoContaConciliacao(GetSessao(), ds.FieldByName("CODIGOEMPRESA").Value(),
                             ds.FieldByName("CONTACTBCPART").Value()) == 1)
        throw fw::EnField("CONTACTBCPART", std::string(msg::VornSContaContrapartidaSintetica));
    // An edited row that keeps its key would find itself in the query below and be refused as a
    // duplicate, so only inserts go on.
    if (ds.State() != fw::EstadoDataSet::Insert) return;
    // The three columns are the declared key, so a repeated relation is met with its own message
    // before the row is written. The same description remains allowed for another account or
    // company.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT 1 FROM RELACAOEXTRATOLCTO WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta AND "
        "DESCRICAOBANCARIA = :pDescricao",
        {ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CONTACTB").Value(),
         ds.FieldByName("DESCRICAOBANCARIA").Value()});
    if (rs->RecordCount() > 0) throw fw::ENError(std::string(msg::VornSRelacaoExtratoRepetida));
}

static const fw::RegistrarCadastro<TVornDMRELACAOEXTRATOLCTO> regDMRELACAOEXTRATOLCTO{
    "TVornDMRELACAOEXTRATOLCTO", kDeclDMRELACAOEXTRATOLCTO};

} // namespace vorn
