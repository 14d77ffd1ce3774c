#include "entries/journal/VornDMLctoCtb_U.h"

#include "entries/journal/ColunasLancamento.h"
#include "entries/journal/GerencialGravadoLctoCtb.h"
#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "entries/journal/VornLctoCtbFactory_U.h"
#include "entries/managerial_balances/VornServicoAtividade_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/accounting/TnUtilControleLctoPadrao.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/accounting/TnUtilFCONT.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/IndicesRetirados.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

namespace vorn {
namespace {

constexpr const char* kVerificaSelecaoLctoCtb = "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL";
constexpr const char* kChaveLctoCtb = "CODIGOEMPRESA;CHAVELCTOCTB";
// Keys an import drawn outside a transaction takes at once: one draw for this many entries, at most this
// many less one left unused when the run ends.
constexpr std::int64_t kBlocoChavesImportacaoLctoCtb = 100;

// Captions of the columns the dictionary does not name.
const std::map<std::string, std::string, std::less<>>& CaptionsDMLctoCtb() {
    static const std::map<std::string, std::string, std::less<>> captions = {
        {"CODIGOLCTOPROG", "Lançamento Programado"},
        {"DATALCTOCTB", "Data"},
        {"TIPOLANCAMENTO", "Tipo Lançamento"},
        {"NUMERODCTO", "Número Documento"},
        {"CONTACTBDEB", "Debite"},
        {"CONTACTBCRED", "Credite"},
        {"COMPLHIST", "Complemento"},
        {"COTACAOMOEDA", "Cotação"},
        {"VALORLCTOMOEDA", "Valor"},
        {"VALORLCTOCTB", "Valor R$"},
        {"LCTOCONCILDEB", "Lançamento Débito"},
        {"LCTOCONCILCRED", "Lançamento Crédito"},
        {"DATAHORALCTOCTB", "Data e Hora"},
        {"CHAVEORIGEM", "Chave Origem Lançamento"},
        {"TRANSCTB", "Transação"},
        {"CODIGOESTABORI", "Filial Origem"},
        {"IDKAF", "Código KAF"},
        {"DESCRCONTACTBDEB", "Descrição Conta Débito"},
        {"DESCRCONTACTBCRED", "Descrição Conta Crédito"},
    };
    return captions;
}

// Kept by the rules and the modules that write entries, never typed: not shown on the screen.
bool CampoOcultoDMLctoCtb(std::string_view nome) {
    static constexpr std::string_view ocultos[] = {
        "CODIGOEMPRESA", "LCTOCONCILDEB", "LCTOCONCILCRED", "CODIGOUSUARIO",    "DATAHORALCTOCTB",
        "CHAVEORIGEM",   "ORIGEMDADO",    "CODIGOESTABORI", "DESCRCONTACTBDEB", "DESCRCONTACTBCRED"};
    return std::find(std::begin(ocultos), std::end(ocultos), nome) != std::end(ocultos);
}

// The dictionary's entry with the column's wider integer type: the entries' table keeps its columns.
fw::TnFieldDefinicao DefinicaoLargaDMLctoCtb(const char* nome, fw::TipoCampo tipo) {
    auto d = fw::GetDefinicao(nome);
    d.tipo = tipo;
    return d;
}

// The origins as the screen names them.
fw::TnFieldDefinicao DefinicaoOrigemDMLctoCtb() {
    auto d = fw::GetDefinicao("ORIGEMDADO");
    d.listaValores = "Nenhum=0;Automático=1;Digitado=2;Importado=3;Ajuste Manual=4;Lançamento Analítico=5;"
                     "Gestão de Clientes (CRM)=6;Harnu=7;Analista Contábil=8;Apuração=9;Integração KAF=10";
    return d;
}

// The functional-currency fields are shown and typed only where the company uses that currency on the day.
constexpr const char* kRegraMoedaFuncDMLctoCtb =
    "EXTERNO(\"UTILIZAMOEDAFUNC\" , [CODIGOEMPRESA,CODIGOESTAB,DATALCTOCTB])";

// How the entry's fields show and start: formats, widths, hints, defaults, value lists and rules.
void AjustarDefinicaoDMLctoCtb(fw::TnFieldDefinicao& d, std::string_view nome) {
    if (nome == "CHAVELCTOCTB") {
        // The key comes from the company's sequence: nobody types it on a new entry.
        d.regras.habilitado = "DIFERENTE(FORMSTATE(\"VornDMLctoCtb\"),\"dsInsert\")";
    } else if (nome == "CODIGOESTAB") {
        // Establishments are numbered from 1: an entry's 0 or negative code names none.
        d.minimo = fw::Variant(1);
    } else if (nome == "DATALCTOCTB") {
        d.displayFormat = "dd/mm/yyyy - dddd";
        d.largura = 22;
        d.hint = "Data do lançamento contábil";
    } else if (nome == "TIPOLANCAMENTO") {
        d.padrao = fw::Variant("LN");
        d.listaValores = "Normal=LN;Societário=LS;Fiscal=LF";
        d.hint = "Informe o tipo do lançamento para o controle dos saldos";
    } else if (nome == "NUMERODCTO") {
        d.upperCase = true;
        d.hint = "Número do documento";
    } else if (nome == "CODIGOHISTCTB") {
        d.largura = 18;
    } else if (nome == "COMPLHIST") {
        d.hint = "Complemento do histórico contábil";
    } else if (nome == "COTACAOMOEDA") {
        d.displayFormat = "##0.00######";
        d.regras.habilitado = kRegraMoedaFuncDMLctoCtb;
        d.regras.visivel = kRegraMoedaFuncDMLctoCtb;
    } else if (nome == "VALORLCTOMOEDA") {
        d.displayFormat = "#,##0.00";
        d.regras.habilitado = kRegraMoedaFuncDMLctoCtb;
        d.regras.visivel = kRegraMoedaFuncDMLctoCtb;
    } else if (nome == "VALORLCTOCTB") {
        d.displayFormat = "#,##0.00";
        d.hint = "Valor do Lançamento Contábil";
    } else if (nome == "LCTOCONCILDEB") {
        d.hint = "Conciliação de débito";
    } else if (nome == "LCTOCONCILCRED") {
        d.hint = "Conciliação de crédito";
    } else if (nome == "DATAHORALCTOCTB") {
        d.hint = "Data e Hora que foi efetuado o lançamento";
    } else if (nome == "CHAVEORIGEM") {
        d.hint = "Chave de Origem do Lançamento";
    }
}

std::vector<fw::CampoTela> CamposDMLctoCtb() {
    std::vector<fw::CampoTela> campos;
    for (const auto& c : ColunasLctoCtb()) {
        fw::CampoTela campo{.nome = c.nome,
                            .coluna = fw::ColunaCampo{.tipo = c.tipo,
                                                      .tamanho = c.tamanho,
                                                      .escala = c.escala,
                                                      .notNull = c.notNull,
                                                      .padrao = c.padrao}};
        if (const auto caption = CaptionsDMLctoCtb().find(c.nome); caption != CaptionsDMLctoCtb().end())
            campo.caption = caption->second;
        if (c.nome == "CHAVELCTOCTB")
            campo.definicao = DefinicaoLargaDMLctoCtb("CHAVELCTOCTB", fw::TipoCampo::Largeint);
        else if (c.nome == "ORIGEMDADO")
            campo.definicao = DefinicaoOrigemDMLctoCtb();
        else if (c.nome == "CODIGOHISTCTB")
            campo.definicao = DefinicaoLargaDMLctoCtb("CODIGOHISTCTB", fw::TipoCampo::Integer);
        if (CampoOcultoDMLctoCtb(c.nome)) campo.visible = false;
        auto definicao = fw::ResolverDefinicao(campo);
        AjustarDefinicaoDMLctoCtb(definicao, c.nome);
        campo.definicao = std::move(definicao);
        campos.push_back(std::move(campo));
    }
    return campos;
}

fw::DeclaracaoTela DeclaracaoDMLctoCtb() {
    return fw::DeclaracaoTela{
        .tabela = "LCTOCTB",
        .chave = kChaveLctoCtb,
        .campos = CamposDMLctoCtb(),
        .verificaSelecao = kVerificaSelecaoLctoCtb,
        // An account's side of a period is one range of these: the ledger reads account by account.
        .indicesBanco =
            {{.nome = "IX_LCTOCTB_DEB_DATA", .colunas = {"CODIGOEMPRESA", "CONTACTBDEB", "DATALCTOCTB"}},
             {.nome = "IX_LCTOCTB_CRED_DATA", .colunas = {"CODIGOEMPRESA", "CONTACTBCRED", "DATALCTOCTB"}},
             // Period reads and rebuilds go by company and date; transactions by their number.
             {.nome = "IX_LCTOCTB_TRANS", .colunas = {"CODIGOEMPRESA", "DATALCTOCTB", "TRANSCTB"}}},
        .menus = {{.categoria = "20 Movimentos",
                   .caption = "Lançamentos Contábeis",
                   .ordem = 10,
                   .atalho = "Ctrl+Shift+L"},
                  {.modulos = {fw::ModuloSistema::Mesto},
                   .categoria = "02 Movimentos",
                   .caption = "Lançamentos Contábeis",
                   .ordem = 1,
                   .controlaDireito = false,
                   .criarHTTP = false},
                  {.modulos = {fw::ModuloSistema::Drub},
                   .categoria = "02 Movimentos",
                   .caption = "Lançamentos Contábeis",
                   .ordem = 1,
                   .controlaDireito = false,
                   .criarHTTP = false}},
    };
}

// A new row's empty field stays as it is: clearing it again would only run its handlers anew. An edit's
// clear also marks the row changed, so it is always written.
bool VaziaNaLinhaNovaDMLctoCtb(const fw::TnField& campo) {
    return campo.DataSet().State() == fw::EstadoDataSet::Insert && campo.IsNull();
}

void LimparNaLinhaNovaDMLctoCtb(fw::TnField& campo) {
    if (!VaziaNaLinhaNovaDMLctoCtb(campo)) campo.Clear();
}

} // namespace

bool VazioLctoCtb(const fw::Variant& valor) {
    if (valor.IsNull()) return true;
    if (valor.IsNumero()) return false;
    // Asked several times for every row posted: a text is looked at where it is.
    if (const auto* texto = valor.Get<std::string>()) return fw::TrimView(*texto).empty();
    return fw::Trim(valor.AsString()).empty();
}

TVornDMLctoCtb::TVornDMLctoCtb(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao),
      FConfigEmpresaLctoCtb(std::make_unique<TVornConfigEmpresaLctoCtb>(
          sessao,
          [this] {
              const auto empresa = PegarCodigoEmpresa();
              return empresa.IsNull() ? 0 : static_cast<int>(empresa.AsInt64());
          },
          // A run appends entries of several companies in turn: each company is read once.
          [this] { return EhImportacao(); })) {
    RegistrarMetodosWebLctoCtb();
}

TVornDMLctoCtb::~TVornDMLctoCtb() = default;

void TVornDMLctoCtb::DataModuleCreate() {
    CriarControleLctoCtb();
    FCodigoEmpresaSelecao = 0;
    FCodigoEstabSelecao = 0;
    FDataInicialSelecao = {};
    FDataFinalSelecao = {};
    FModoAnalitico = false;
    SetAutomatico(false);
    FTeveInsercao = false;
    FDataHoraIniFrmCriado = fw::DataHora::Agora();
    FOldTransDate = {};
    FDataOpcaoSPED = {};
    FTransacaoAtual = 0;
    FCodigoEmpresaSPED = 0;
    FOldTransTipoLcto.clear();
    FAcessoMenu = true;
    FLctoGerConcBanc = false;
    if (!FServicoLctoCtbExcl) FServicoLctoCtbExcl = std::make_unique<TnServicoLctoCtbExcluido>(GetSessao());
    RegistrarPropriedadesLctoCtb();
    if (!FnClientDataSetUlt.Active()) CriarUltimosLctoCtb();
    SetPodeLancarGerencial(true);
    SetApplyUpdatesManual(false);
    // Configures the screen, which reaches the strategy: it must exist by then.
    TnDMClientDataSet::DataModuleCreate();
    FControleEventosLctoCtb->DataModuleCreate();
}

void TVornDMLctoCtb::DataModuleDestroy() {
    TnDMClientDataSet::DataModuleDestroy();
    EsquecerLigadosLctoCtb();
    if (FDMLctoGerProprio) fw::DestruirDMDefinitivo(FDMLctoGerProprio);
    FDMLctoGer = nullptr;
    FDMLctoAtiv = nullptr;
    FServicoLctoCtbExcl.reset();
    if (FControleEventosLctoCtb) FControleEventosLctoCtb->DataModuleDestroy();
    FControleEventosLctoCtb.reset();
}

std::unique_ptr<ILctoCtb> TVornDMLctoCtb::CriarEstrategiaLctoCtb() {
    return nLctoCtbFactory()->CriarControleEventosLctoCtb(!fw::EhHttpExe());
}

void TVornDMLctoCtb::CriarControleLctoCtb() {
    auto controle = CriarEstrategiaLctoCtb();
    controle->SetnDMClientDataSet(*this)
        .SetControleLctoPadraoLancaProg(fw::ControleLctoPadrao(GetSessao()).GetLancaProg())
        .SetConfigEmpresaLctoCtb(FConfigEmpresaLctoCtb->Config());
    FControleEventosLctoCtb = std::move(controle);
}

void TVornDMLctoCtb::Refresh() {
    // An import keeps the rows it saved as they are: reading the whole selection back after each batch made
    // every save cost as much as all the entries of the period.
    if (!EhImportacao()) TnDMClientDataSet::Refresh();
    FControleEventosLctoCtb->Refresh();
    FChavesNovasImportacao.clear();
    FLinhasGravadasImportacao.clear();
}

void TVornDMLctoCtb::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                    const std::vector<fw::Variant>& valores) {
    // The rows would never be shown, and the rules that look at other entries read the database.
    if (EhImportacao() && filtro.empty()) {
        TnDMClientDataSet::FetchRegistros("1 = 0", ordem, valores);
        return;
    }
    TnDMClientDataSet::FetchRegistros(filtro, ordem, valores);
}

std::string TVornDMLctoCtb::ChavePrimaria() const {
    return kChaveLctoCtb;
}

fw::Variant TVornDMLctoCtb::PegarCodigoEmpresa() {
    auto& ds = CDS();
    fw::Variant empresa;
    if (ds.Active()) {
        auto valor = ds.FieldByName("CODIGOEMPRESA").Value();
        if (!VazioLctoCtb(valor)) empresa = std::move(valor);
    }
    if (empresa.IsNull() && GetSessao().Selecao().TemParam("CODIGOEMPRESA"))
        empresa = GetSessao().Selecao().GetParam("CODIGOEMPRESA");
    if (empresa.IsNull()) return GetCodigoEmpresaSelecao();
    return empresa;
}

namespace {

// The selection's parameter as an integer; 0 when missing or not a number.
int InteiroSelecaoDMLctoCtb(fw::Sessao& sessao, std::string_view nome) {
    auto& selecao = sessao.Selecao();
    if (!selecao.TemParam(nome)) return 0;
    const auto valor = selecao.GetParam(nome);
    if (valor.IsNull()) return 0;
    const auto texto = fw::Trim(valor.AsString());
    int numero = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    return erro == std::errc() && fim == texto.data() + texto.size() ? numero : 0;
}

// The selection's parameter as a date; none when missing or not a date.
fw::DataHora DataSelecaoDMLctoCtb(fw::Sessao& sessao, std::string_view nome) {
    auto& selecao = sessao.Selecao();
    if (!selecao.TemParam(nome)) return {};
    const auto valor = selecao.GetParam(nome);
    if (valor.IsNull()) return {};
    try {
        return valor.AsDataHora();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

int TVornDMLctoCtb::GetCodigoEmpresaSelecao() {
    if (FCodigoEmpresaSelecao == 0)
        FCodigoEmpresaSelecao = InteiroSelecaoDMLctoCtb(GetSessao(), "CodigoEmpresa");
    return FCodigoEmpresaSelecao;
}

int TVornDMLctoCtb::GetCodigoEstabSelecao() {
    if (FCodigoEstabSelecao == 0) FCodigoEstabSelecao = InteiroSelecaoDMLctoCtb(GetSessao(), "CodigoEstab");
    return FCodigoEstabSelecao;
}

fw::DataHora TVornDMLctoCtb::GetDataInicialSelecao() {
    if (FDataInicialSelecao.IsNull())
        FDataInicialSelecao = DataSelecaoDMLctoCtb(GetSessao(), "DataLctoCtb_MAIORIGUAL");
    return FDataInicialSelecao;
}

fw::DataHora TVornDMLctoCtb::GetDataFinalSelecao() {
    if (FDataFinalSelecao.IsNull())
        FDataFinalSelecao = DataSelecaoDMLctoCtb(GetSessao(), "DataLctoCtb_MENORIGUAL");
    return FDataFinalSelecao;
}

void TVornDMLctoCtb::EsquecerPeriodoSelecao() {
    FDataInicialSelecao = {};
    FDataFinalSelecao = {};
}

bool TVornDMLctoCtb::GetFilialSelecionada() {
    return !EhImportacao() && InteiroSelecaoDMLctoCtb(GetSessao(), "CodigoEstab") != 0;
}

void TVornDMLctoCtb::SetModoAnalitico(bool valor) {
    FModoAnalitico = valor;
    AtualizarConfigEmpresaLctoCtb();
}

void TVornDMLctoCtb::AntesConfigurar() {
    TnDMClientDataSet::AntesConfigurar();
    FControleEventosLctoCtb->AntesConfigurar();
}

void TVornDMLctoCtb::ConfigurarTabela() {
    TnDMClientDataSet::ConfigurarTabela();
    // Not stored: the balances shown beside the accounts and the side of the row on the web screen.
    auto& ds = CDS();
    for (const char* nome : {"VALORDEBITO", "VALORCREDITO"}) {
        auto& saldo = ds.AddCalcField(nome, fw::TipoCampo::String, 30);
        saldo.SetDisplayLabel("Saldo");
        saldo.SetVisible(false);
        saldo.SetReadOnly(true);
    }
    if (TemNaturLctoCtbCalculado()) {
        auto& natureza = ds.AddCalcField("NATURLCTOCTB", fw::TipoCampo::Smallint);
        natureza.SetDisplayLabel("Natureza");
        natureza.SetVisible(false);
    }
    FControleEventosLctoCtb->ConfigurarTabela();
}

void TVornDMLctoCtb::ConfigurarCampo(fw::TnField& campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    FControleEventosLctoCtb->ConfigurarCampo(campo);
}

void TVornDMLctoCtb::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
}

void TVornDMLctoCtb::ConfigurarAutoValorLctoCtb(bool novaLinha) {
    auto& ds = CDS();
    const auto vazio = [&ds](const char* nome) { return VazioLctoCtb(ds.FieldByName(nome).Value()); };
    const auto escrever = [&ds](const char* nome, fw::Variant valor) {
        ds.FieldByName(nome).SetValue(valor);
    };
    // On a row already changed, the value it holds is not written again: that would only run the field's
    // handlers and rules anew (twice a row on every post).
    const auto manter = [&ds](fw::TnField& campo, const fw::Variant& valor) {
        if (!ds.Modified() || !(campo.Value() == valor)) campo.SetValue(valor);
    };
    if (ds.State() == fw::EstadoDataSet::Insert || ds.Modified()) {
        manter(ds.FieldByName("CODIGOUSUARIO"), fw::Variant(GetSessao().GetUsuario().codigo));
        escrever("DATAHORALCTOCTB", fw::Variant(fw::DataHora::Agora()));
    }
    // A one-day period is the day of every new entry.
    const auto inicial = GetDataInicialSelecao();
    if (vazio("DATALCTOCTB") && !inicial.IsNull() && inicial == GetDataFinalSelecao())
        escrever("DATALCTOCTB", fw::Variant(inicial.GetData()));
    if (vazio("LCTOCONCILDEB")) escrever("LCTOCONCILDEB", fw::Variant("0"));
    if (vazio("LCTOCONCILCRED")) escrever("LCTOCONCILCRED", fw::Variant("0"));
    // One reading of the company's configuration for both of its answers: the writes in between leave the
    // row's company as it is.
    auto& config = *FConfigEmpresaLctoCtb;
    config.PegarConfigEmpresa(false);
    const bool usaLote = config.Config().UsaLote;
    const bool usaNumeroDcto = config.Config().UsaNumeroDcto;
    if (!usaLote) LimparNaLinhaNovaDMLctoCtb(ds.FieldByName("CODIGOLOTECTB"));
    if (novaLinha) AplicarLoteLctoCtb();
    FControleEventosLctoCtb->ConfigurarAutoValorInterno(ds);
    auto& origem = ds.FieldByName("ORIGEMDADO");
    // 8 marks an entry of the accountant's assistant: it keeps its mark, so its origin is still known.
    const bool analista = !origem.IsNull() && origem.AsInt64() == 8;
    const auto nova = [this] { return Automatico() ? 1 : EhImportacao() ? 3 : FModoAnalitico ? 5 : 2; };
    if (!analista) manter(origem, fw::Variant(nova()));
    if (!usaNumeroDcto) LimparNaLinhaNovaDMLctoCtb(ds.FieldByName("NUMERODCTO"));
    if (FControleEventosLctoCtb->EhClientDataSetInsert() && vazio("TIPOLANCAMENTO"))
        escrever("TIPOLANCAMENTO", fw::Variant("LN"));
    LimparCamposMoedaFuncional();
    // A row holding only defaults is no change to ask about.
    if (novaLinha) ds.SetModified(false);
}

void TVornDMLctoCtb::AplicarLoteLctoCtb() {
    auto& ds = CDS();
    if (!ds.EmEdicao()) return;
    const auto lote = ChecagemLctoCtb().PegarConfigLote();
    if (!lote.PertenceLote) return;
    if (!lote.CodigoOrigLctoCtb.empty())
        ds.FieldByName("CODIGOORIGLCTOCTB").SetValue(fw::Variant(lote.CodigoOrigLctoCtb));
    auto& data = ds.FieldByName("DATALCTOCTB");
    if (data.IsNull() && !lote.DataInicialLote.IsNull() && lote.DataInicialLote == lote.DataFinalLote)
        data.SetValue(fw::Variant(lote.DataInicialLote));
}

void TVornDMLctoCtb::LimparCamposMoedaFuncional() {
    auto& ds = CDS();
    if (ds.State() != fw::EstadoDataSet::Insert && ds.State() != fw::EstadoDataSet::Edit) return;
    const auto inteiro = [&ds](const char* nome) {
        const auto& campo = ds.FieldByName(nome);
        return campo.IsNull() ? 0 : static_cast<int>(campo.AsInt64());
    };
    auto& moeda = fw::ControleOpcaoMoedaFuncional(GetSessao());
    moeda.SetCodigoEmpresa(inteiro("CODIGOEMPRESA"));
    moeda.SetCodigoEstab(inteiro("CODIGOESTAB"));
    const auto& data = ds.FieldByName("DATALCTOCTB");
    moeda.SetData(data.IsNull() ? fw::Data() : data.AsData());
    if (moeda.GetUtilizaMoedaFunc()) return;
    // The rules close these fields here; clearing them is the module's own write.
    for (const char* nome : {"COTACAOMOEDA", "VALORLCTOMOEDA"}) {
        auto& campo = ds.FieldByName(nome);
        if (!VaziaNaLinhaNovaDMLctoCtb(campo)) fw::GravarAutomatico(campo, fw::Variant());
    }
}

void TVornDMLctoCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    FControleEventosLctoCtb->DepoisConfigurar();
    CriarAcoesRateioLctoCtb();
    LigarEventosDataSet();
    LigarEventosCamposLctoCtb();
}

void TVornDMLctoCtb::LigarEventosDataSet() {
    auto& ds = CDS();
    fw::DepoisDoEvento(ds, fw::Evento::OnNewRecord, [this] { ConfigurarAutoValorLctoCtb(true); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterInsert, [this] { DepoisDeInserirLctoCtb(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeEdit, [this] { AntesDeEditarLctoCtb(); });
    // The batch's defaults follow the batch as it is chosen, not each post: an origin typed afterwards
    // stays, for the rules to compare with the batch's.
    fw::DepoisDaAlteracao(ds.FieldByName("CODIGOLOTECTB"), [this] { AplicarLoteLctoCtb(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterCancel, [this] { DepoisDeCancelarLctoCtb(); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { AntesDeExcluirLctoCtb(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterDelete, [this] {
        DepoisDeExcluirLctoCtb();
        AtualizarSaldosPosGravacao();
    });
    fw::DepoisDoEvento(ds, fw::Evento::BeforePost, [this] { AntesDePostarLctoCtb(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] {
        DepoisDePostarLctoCtb();
        AtualizarSaldosPosGravacao();
    });
}

namespace {

std::int64_t InteiroDMLctoCtb(const fw::Variant& valor) {
    return valor.IsNull() ? 0 : valor.AsInt64();
}

} // namespace

void TVornDMLctoCtb::DepoisDeInserirLctoCtb() {
    // A new typed row joins the open transaction. Imported rows are numbered by their source transaction
    // and their date when validated; an open number here would be taken for a source one.
    if (!EhImportacao() && ControlaTransacaoLctoCtb() && FTransacaoAtual > 0)
        fw::GravarAutomatico(CDS().FieldByName("TRANSCTB"),
                             fw::Variant(static_cast<long long>(FTransacaoAtual)));
    ProgramadoDepoisDeInserirLctoCtb();
}

void TVornDMLctoCtb::DepoisDeCancelarLctoCtb() {
    // Cancelling a typed row ends its transaction without a question.
    if (!EhImportacao()) CloseTransacao(false, false);
    // A cancelled row also ends the programmed entry being typed line by line.
    fw::ControleLctoPadrao(GetSessao()).LimparChaveOld();
}

void TVornDMLctoCtb::AntesDePostarLctoCtb() {
    auto& ds = CDS();
    FAtualizarDMTrans = false;
    if (ds.State() == fw::EstadoDataSet::Edit && !FModoAnalitico &&
        ds.FieldByName("DATALCTOCTB").OldValue() != ds.FieldByName("DATALCTOCTB").Value() &&
        GetSessao().Direitos().PegarDireito("DireitoControleDataLctosTransacao") ==
            fw::TnDMDireitoUsuario::DireitoConcedido)
        VerificaAtualizarDatasTransacao();
    FContaCtbDebOld = 0;
    FContaCtbCredOld = 0;
    FDataLctoCtbOld = {};
    FValorLctoCtbOld = {};
    FComplHistOld.clear();
    if (!FControleEventosLctoCtb->EhClientDataSetInsert()) {
        const auto antigo = [&ds](const char* nome) { return ds.FieldByName(nome).OldValue(); };
        FContaCtbDebOld = InteiroDMLctoCtb(antigo("CONTACTBDEB"));
        FContaCtbCredOld = InteiroDMLctoCtb(antigo("CONTACTBCRED"));
        if (const auto data = antigo("DATALCTOCTB"); !data.IsNull()) FDataLctoCtbOld = data.AsData();
        if (const auto valor = antigo("VALORLCTOCTB"); !valor.IsNull()) FValorLctoCtbOld = valor.AsDecimal();
        if (const auto compl_ = antigo("COMPLHIST"); !compl_.IsNull()) FComplHistOld = compl_.AsString();
    }
    FClientOperantion = ds.State();
}

void TVornDMLctoCtb::DepoisDePostarLctoCtb() {
    auto& ds = CDS();
    const bool visivel = FControleEventosLctoCtb->PodeConfigurarVisualOrEhHttpExe();
    if (!EhImportacao() && visivel) {
        const auto texto = [&ds](const char* nome) { return ds.FieldByName(nome).AsString(); };
        const auto inteiro = [&ds](const char* nome) {
            return InteiroDMLctoCtb(ds.FieldByName(nome).Value());
        };
        FUltLctoCtb = TUltLctoCtb{
            .CodigoEmpresa = static_cast<int>(inteiro("CODIGOEMPRESA")),
            .DataLctoCtb =
                ds.FieldByName("DATALCTOCTB").IsNull() ? fw::Data() : ds.FieldByName("DATALCTOCTB").AsData(),
            .CodigoEstab = static_cast<int>(inteiro("CODIGOESTAB")),
            .ContaCtbDeb = inteiro("CONTACTBDEB"),
            .ContaCtbCred = inteiro("CONTACTBCRED"),
            .ValorLctoCtb = ds.FieldByName("VALORLCTOCTB").IsNull()
                                ? fw::Decimal()
                                : ds.FieldByName("VALORLCTOCTB").AsDecimal(),
            .CodigoHistCtb = inteiro("CODIGOHISTCTB"),
            .Complemento = texto("COMPLHIST"),
            .Origem = texto("CODIGOORIGLCTOCTB"),
        };
    }
    FControleEventosLctoCtb->AtualizarGridLctosProgramados();
    const bool controlaTransacao = ControlaTransacaoLctoCtb();
    if (controlaTransacao) {
        if (!EhImportacao())
            // After the post the dataset is browsing: the state before it says whether the row was new.
            CanCloseTransacao(FClientOperantion == fw::EstadoDataSet::Insert);
        else if (!ds.FieldByName("CONTACTBDEB").IsNull() && !ds.FieldByName("CONTACTBCRED").IsNull())
            CloseTransacao(false, false);
    }
    FControleEventosLctoCtb->MostrarCadastroDataExtemp();
    FControleEventosLctoCtb->MostrarCadastroRegistroQ100();
    FControleEventosLctoCtb->ExibeSaldos();
    if (!EhImportacao() && visivel && FClientOperantion == fw::EstadoDataSet::Insert) FTeveInsercao = true;
    // The open transaction goes on at the date and type of its last row.
    if (controlaTransacao && FTransacaoAtual > 0) {
        const auto& data = ds.FieldByName("DATALCTOCTB");
        FOldTransDate = data.IsNull() ? fw::Data() : data.AsData();
        FOldTransTipoLcto = ds.FieldByName("TIPOLANCAMENTO").AsString();
    }
    // The other rows of a transaction change when the row is saved, and the save refreshes: only a post
    // with nothing left to save refreshes here.
    if (FAtualizarDMTrans && !fw::EhHttpExe() && CDS().ChangeCount() == 0) Refresh();
    if (!FAcessoMenu) FControleEventosLctoCtb->VerificarClose();
    if (EhImportacao() && FClientOperantion == fw::EstadoDataSet::Insert) {
        // Only the split asks about them; a key left out is read there as any other.
        if (GravaRateioGerencial())
            FChavesNovasImportacao.emplace(
                static_cast<int>(InteiroDMLctoCtb(ds.FieldByName("CODIGOEMPRESA").Value())),
                InteiroDMLctoCtb(ds.FieldByName("CHAVELCTOCTB").Value()));
        FLinhasGravadasImportacao.clear();
    }
    ProgramadoDepoisDePostarLctoCtb();
}

namespace {

// The fields of a saved row the split and the checks read, in the order of PosicoesLinhaGravadaLctoCtb.
constexpr std::array<std::string_view, 6> kCamposLinhaGravadaDMLctoCtb = {
    "CODIGOEMPRESA", "CHAVELCTOCTB", "DATALCTOCTB", "CONTACTBDEB", "CONTACTBCRED", "VALORLCTOCTB"};

} // namespace

bool TVornDMLctoCtb::PosicoesLinhaGravadaValem(std::size_t quantos) {
    if (!FPosLinhaGravada) return false;
    const auto& campos = CDS().Fields();
    for (std::size_t k = 0; k < kCamposLinhaGravadaDMLctoCtb.size(); ++k) {
        const auto p = (*FPosLinhaGravada)[k];
        if (p >= quantos || p >= campos.size() || campos[p].Nome() != kCamposLinhaGravadaDMLctoCtb[k])
            return false;
    }
    return true;
}

TVornDMLctoCtb::LinhaGravadaLctoCtb TVornDMLctoCtb::LerLinhaGravada(const std::vector<fw::Variant>& valores) {
    // Runs for every row saved: the fields' places are found once and kept while the names there hold.
    if (!PosicoesLinhaGravadaValem(valores.size())) {
        FPosLinhaGravada.reset();
        PosicoesLinhaGravadaLctoCtb achadas;
        achadas.fill(SIZE_MAX);
        const auto& campos = CDS().Fields();
        for (std::size_t i = 0; i < campos.size() && i < valores.size(); ++i)
            for (std::size_t k = 0; k < kCamposLinhaGravadaDMLctoCtb.size(); ++k)
                if (campos[i].Nome() == kCamposLinhaGravadaDMLctoCtb[k]) achadas[k] = i;
        // A row without one of them reads the others where they are, each time.
        if (std::find(achadas.begin(), achadas.end(), SIZE_MAX) == achadas.end()) FPosLinhaGravada = achadas;
        return LinhaGravadaDasPosicoes(valores, achadas);
    }
    return LinhaGravadaDasPosicoes(valores, *FPosLinhaGravada);
}

TVornDMLctoCtb::LinhaGravadaLctoCtb
TVornDMLctoCtb::LinhaGravadaDasPosicoes(const std::vector<fw::Variant>& valores,
                                        const PosicoesLinhaGravadaLctoCtb& posicoes) {
    const auto valor = [&](std::size_t k) -> const fw::Variant* {
        return posicoes[k] < valores.size() ? &valores[posicoes[k]] : nullptr;
    };
    LinhaGravadaLctoCtb linha;
    if (const auto* v = valor(0)) linha.empresa = static_cast<int>(InteiroDMLctoCtb(*v));
    if (const auto* v = valor(1)) linha.chave = InteiroDMLctoCtb(*v);
    if (const auto* v = valor(2); v && !v->IsNull()) linha.data = v->AsData();
    if (const auto* v = valor(3)) linha.contaDeb = InteiroDMLctoCtb(*v);
    if (const auto* v = valor(4)) linha.contaCred = InteiroDMLctoCtb(*v);
    if (const auto* v = valor(5); v && !v->IsNull()) linha.valor = v->AsDecimal();
    return linha;
}

void TVornDMLctoCtb::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    if (alteracao.tipo == fw::Alteracao::Tipo::Excluido) return;
    // An import's posts may have answered the accounts from what earlier posts read: the save decides.
    const bool importacao = EhImportacao();
    // Most companies use neither: their rows are not read back field by field.
    const bool rateio = GravaRateioGerencial();
    const bool atividades = GravaAtividades();
    if (!rateio && !atividades && !importacao) return;
    const auto nova = LerLinhaGravada(alteracao.novos);
    if (importacao) ChecagemLctoCtb().ConferirContasGravadas(nova.empresa, nova.contaDeb, nova.contaCred);
    if (!rateio && !atividades) return;
    std::optional<LinhaGravadaLctoCtb> antiga;
    if (alteracao.tipo == fw::Alteracao::Tipo::Alterado) antiga = LerLinhaGravada(alteracao.antigos);
    if (rateio) {
        auto& ger = GetDMLctoGer();
        ger.SetNaLinhaDaEntrada(true);
        try {
            GravarRateioGerencial(nova, antiga);
        } catch (...) {
            ger.SetNaLinhaDaEntrada(false);
            throw;
        }
        ger.SetNaLinhaDaEntrada(false);
    }
    if (atividades) GravarAtividades(nova, antiga);
}

bool TVornDMLctoCtb::GravaRateioGerencial() {
    return FPodeLancarGerencial && FConfigEmpresaLctoCtb->GetUsaCentroCusto();
}

bool TVornDMLctoCtb::GravaAtividades() {
    return FPodeLancarAtividade && FConfigEmpresaLctoCtb->GetUsaAtividades();
}

void TVornDMLctoCtb::GravarRateioGerencial(const LinhaGravadaLctoCtb& nova,
                                           const std::optional<LinhaGravadaLctoCtb>& antiga) {
    // Every road that saves an entry gets its split here: the screens, the browser, the command line, the
    // analytic screens, imports and the posting processes.
    auto& config = *FConfigEmpresaLctoCtb;
    auto& ger = GetDMLctoGer();
    const auto entrada = [&](int natureza, std::int64_t conta) {
        ger.SetCodigoEmpresa(nova.empresa);
        ger.SetChaveLctoCtb(nova.chave);
        ger.SetDataLctoCtb(nova.data);
        ger.SetValorLctoCtb(nova.valor);
        ger.SetNaturLctoCtb(natureza);
        ger.SetContaCtb(conta);
    };
    if (antiga) {
        if (!antiga->data.IsNull() && antiga->data != nova.data) {
            entrada(1, nova.contaDeb);
            AtualizarFiltroLctoGer({"CHAVELCTOCTB"});
            ger.TrocarDataLctoCtb(nova.data);
        }
        for (const auto& [natureza, contaAntiga, contaNova] :
             {std::tuple{1, antiga->contaDeb, nova.contaDeb},
              std::tuple{-1, antiga->contaCred, nova.contaCred}}) {
            if (contaAntiga == 0 || contaAntiga == contaNova) continue;
            entrada(natureza, contaAntiga);
            AtualizarFiltroLctoGer({"CHAVELCTOCTB", "CONTACTB"});
            ger.ExcluirLctoGerDebCred();
        }
    }
    // The automatic split applies from the company's first cost-centre day on.
    const auto inicio = config.GetDataInicialCentroCusto();
    if (!inicio.IsNull() && nova.data < inicio) return;
    // The entry's lines are read once for both sides: the split works on the side's lines only. An import
    // shows them nowhere, so they are read only for a side the split changes.
    bool lidas = false;
    for (const auto& [natureza, conta] : {std::pair{1, nova.contaDeb}, std::pair{-1, nova.contaCred}}) {
        if (conta == 0) continue;
        entrada(natureza, conta);
        const bool excluir = antiga && antiga->valor != nova.valor;
        // An import's side without a distribution has nothing to split; one with it is split by what was
        // just taken.
        std::optional<std::vector<ParcelaRateio>> parcelas;
        if (!excluir && EhImportacao()) parcelas = ger.ParcelasRateioAuto();
        // A side saved with its own lines keeps them as they come: automatic lines beside them would split
        // the value twice.
        if ((!parcelas || !parcelas->empty()) && !LadoComLinhasProprias(nova, natureza)) {
            if (!std::exchange(lidas, true)) LerLinhasGerenciaisGravadas(!antiga);
            if (excluir) ger.ExcluirLctoGerAuto();
            if (parcelas)
                ger.InserirLctoGerAuto(*parcelas);
            else
                ger.InserirLctoGerAuto();
        }
        // A browser asks after the save which side's page to open; only the bank reconciliation's entries
        // open the screen from here there.
        if (!fw::EhHttpExe() || FLctoGerConcBanc)
            MostrarGerencialDepoisDeGravarLctoCtb(*this, nova.empresa, nova.chave, nova.data, nova.valor,
                                                  natureza, conta);
    }
}

void TVornDMLctoCtb::LerLinhasGerenciaisGravadas(bool novaEntrada) {
    // An imported entry's key nearly never has lines yet: they are read only when the database holds some.
    if (novaEntrada && EhImportacao() && !FModoAnalitico) {
        auto& ger = GetDMLctoGer();
        if (ger.EsvaziarSemLinhasGravadas(LinhasGravadasImportacao(ger.CodigoEmpresa(), ger.ChaveLctoCtb())))
            return;
    }
    AtualizarFiltroLctoGer({"CHAVELCTOCTB"});
}

std::optional<bool> TVornDMLctoCtb::LinhasGravadasImportacao(int empresa, std::int64_t chave) {
    auto& ger = GetDMLctoGer();
    // A rollback moves the mark: what it undid may have been read.
    const auto marca = GetSessao().GetConexao().MarcaColunasGuardadas();
    if (marca != FMarcaLinhasGravadasImportacao) FLinhasGravadasImportacao.clear();
    const std::pair chaveLinhas{empresa, chave};
    if (!FLinhasGravadasImportacao.contains(chaveLinhas)) {
        // The first of the save's new entries to ask probes them all. While the entries are written, lines
        // are written only by this split, under the key of the entry being written, after its answer, and
        // the managerial module holds nothing else waiting: every other answer holds for the save.
        if (!FChavesNovasImportacao.contains(chaveLinhas) || !ger.SemLinhasPendentes()) return std::nullopt;
        FLinhasGravadasImportacao.clear();
        for (auto it = FChavesNovasImportacao.begin(); it != FChavesNovasImportacao.end();) {
            const int daEmpresa = it->first;
            std::vector<std::int64_t> chaves;
            for (; it != FChavesNovasImportacao.end() && it->first == daEmpresa; ++it)
                chaves.push_back(it->second);
            const auto gravadas = ger.ChavesComLinhasGravadas(daEmpresa, chaves);
            for (const auto c : chaves)
                FLinhasGravadasImportacao.emplace(std::pair{daEmpresa, c}, gravadas.contains(c));
        }
        FMarcaLinhasGravadasImportacao = marca;
    }
    const auto resposta = FLinhasGravadasImportacao.extract(chaveLinhas);
    return resposta.mapped();
}

bool TVornDMLctoCtb::LadoComLinhasProprias(const LinhaGravadaLctoCtb& nova, int natureza) {
    // The managerial module holds what the split screen typed; the browser types on the entry's pages.
    std::vector<TVornDMLctoGer*> modulos;
    if (FDMLctoGer) modulos.push_back(FDMLctoGer);
    for (auto* detalhe : Detalhes())
        if (auto* ger = dynamic_cast<TVornDMLctoGer*>(detalhe)) modulos.push_back(ger);
    return std::any_of(modulos.begin(), modulos.end(), [&](TVornDMLctoGer* ger) {
        return ger->TemLinhasPropriasPendentes(nova.empresa, nova.chave, natureza);
    });
}

void TVornDMLctoCtb::GravarAtividades(const LinhaGravadaLctoCtb& nova,
                                      const std::optional<LinhaGravadaLctoCtb>& antiga) {
    auto& config = *FConfigEmpresaLctoCtb;
    const auto inicio = config.GetDataInicialAtividades();
    if (nova.data.IsNull() || (!inicio.IsNull() && nova.data < inicio)) return;
    auto& sessao = GetSessao();
    TInfoLctoCtb info{.CodigoEmpresa = nova.empresa,
                      .ChaveLctoCtb = nova.chave,
                      .DataLctoCtb = nova.data,
                      .ValorLcto = nova.valor};
    if (antiga && !antiga->data.IsNull() && antiga->data != nova.data)
        TServicoAtividade::AlterarDataLcto(sessao, info);
    for (const auto& [natureza, contaAntiga, conta] :
         {std::tuple{1, antiga ? antiga->contaDeb : 0, nova.contaDeb},
          std::tuple{-1, antiga ? antiga->contaCred : 0, nova.contaCred}}) {
        const bool mudou = !antiga || contaAntiga != conta || antiga->valor != nova.valor;
        if (conta == 0 || !mudou) continue;
        info.ContaCtb = conta;
        info.NaturezaLctoCtb = natureza;
        const auto classif =
            fw::ExecutarSQL(sessao.GetConexao(),
                            "SELECT CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND "
                            "CONTACTB = :c",
                            {fw::Variant(nova.empresa), fw::Variant(conta)});
        info.ClassifConta = classif->RecordCount() > 0 ? classif->Valor(0, 0).AsString() : std::string();
        if (antiga) TServicoAtividade::ExcluirLancamentos(sessao, info);
        TServicoAtividade::GerarLancamentosAutomaticos(sessao, info);
    }
}

TVornDMLctoGer& TVornDMLctoCtb::GetDMLctoGer() {
    if (!FDMLctoGer) {
        const auto selecao = fw::MaiusculaASCII(PegarVerificaSelecao());
        if (!EhImportacao() && selecao.find("CHAVELCTOCTB") != std::string::npos) {
            FDMLctoGer = &fw::CriarDMComo<TVornDMLctoGer>("TVornDMLctoGer", this, "Individual");
            FDMLctoGer->SetVerificaSelecaoManual("CODIGOEMPRESA;CHAVELCTOCTB");
            ObservarLigadoLctoCtb(*FDMLctoGer);
        } else if (EhImportacao()) {
            FDMLctoGer = &fw::CriarDMComo<TVornDMLctoGer>("TVornDMLctoGer", this, "Import");
            FDMLctoGer->SetImportacao(true);
            ObservarLigadoLctoCtb(*FDMLctoGer);
        } else {
            FDMLctoGerProprio = fw::CriarDMNovo("TVornDMLctoGer", this);
            FDMLctoGer = &dynamic_cast<TVornDMLctoGer&>(*FDMLctoGerProprio);
        }
    }
    // Opened empty: the lines come in with the entry they belong to.
    if (!FDMLctoGer->CDS().Active()) FDMLctoGer->FetchRegistros("1 = 0");
    return *FDMLctoGer;
}

void TVornDMLctoCtb::CarregarLctoCtbGerencial() {
    auto& ds = CDS();
    auto& ger = GetDMLctoGer();
    ger.SetCodigoEmpresa(static_cast<int>(InteiroDMLctoCtb(ds.FieldByName("CODIGOEMPRESA").Value())));
    ger.SetChaveLctoCtb(InteiroDMLctoCtb(ds.FieldByName("CHAVELCTOCTB").Value()));
    const auto& data = ds.FieldByName("DATALCTOCTB");
    ger.SetDataLctoCtb(data.IsNull() ? fw::Data() : data.AsData());
    const auto& valor = ds.FieldByName("VALORLCTOCTB");
    ger.SetValorLctoCtb(valor.IsNull() ? fw::Decimal() : valor.AsDecimal());
}

void TVornDMLctoCtb::CarregarContaDebGerencial(std::int64_t conta) {
    CarregarLctoCtbGerencial();
    FDMLctoGer->SetNaturLctoCtb(1);
    FDMLctoGer->SetContaCtb(conta);
}

void TVornDMLctoCtb::CarregarContaCredGerencial(std::int64_t conta) {
    CarregarLctoCtbGerencial();
    FDMLctoGer->SetNaturLctoCtb(-1);
    FDMLctoGer->SetContaCtb(conta);
}

void TVornDMLctoCtb::AtualizarFiltroLctoGer(const std::vector<std::string>& campos) {
    auto& ger = GetDMLctoGer();
    if (FModoAnalitico) return;
    const auto tem = [&campos](std::string_view nome) {
        return std::find(campos.begin(), campos.end(), nome) != campos.end();
    };
    std::string filtro = "CODIGOEMPRESA = :e";
    std::vector<fw::Variant> valores{fw::Variant(ger.CodigoEmpresa())};
    if (tem("CHAVELCTOCTB")) {
        filtro += " AND CHAVELCTOCTB = :c";
        valores.emplace_back(ger.ChaveLctoCtb());
    }
    if (tem("CONTACTB")) {
        filtro += " AND CONTACTB = :k";
        valores.emplace_back(ger.ContaCtb());
    }
    if (tem("NATURLCTOCTB")) {
        filtro += " AND NATURLCTOCTB = :n";
        valores.emplace_back(ger.NaturLctoCtb() < 0 ? -1 : 1);
    }
    ger.FetchRegistros(filtro, {}, valores);
}

void TVornDMLctoCtb::ValidarDado() {
    ConfigurarAutoValorLctoCtb(false);
    ValidarLctoCtb();
}

void TVornDMLctoCtb::SetImportacao(bool valor) {
    TnDMClientDataSet::SetImportacao(valor);
    SetBlocoSequenciaForaTransacao(valor ? kBlocoChavesImportacaoLctoCtb : 1);
}

void TVornDMLctoCtb::ValidarImportacao() {
    ValidarImportacaoLctoCtb();
}

void TVornDMLctoCtb::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    FConfigEmpresaLctoCtb->LimparChaveConfig();
    GetSessao().Servico<fw::TnUtilFCONT>().LimparOlds();
    GetSessao().Servico<fw::TnUtilCtb>().LimparChaveOld(false);
}

fw::DeclaracaoTela DeclaracaoTelaLctoCtb() {
    return DeclaracaoDMLctoCtb();
}

static const fw::RegistrarCadastro<TVornDMLctoCtb> regDMLctoCtb{"TVornDMLctoCtb", DeclaracaoDMLctoCtb()};
// The account indexes without the date, which the ones with it replace.
static const fw::RegistrarIndiceRetirado retiradoLctoCtbDeb{"LCTOCTB", "IX_LCTOCTB_DEB"};
static const fw::RegistrarIndiceRetirado retiradoLctoCtbCred{"LCTOCTB", "IX_LCTOCTB_CRED"};
// The date index, the leading part of IX_LCTOCTB_TRANS: each of its reads is a range of that one, and an
// entry's insert writes one index fewer, which pays for the date the account indexes now carry.
static const fw::RegistrarIndiceRetirado retiradoLctoCtbData{"LCTOCTB", "IX_LCTOCTB_DATA"};

} // namespace vorn
