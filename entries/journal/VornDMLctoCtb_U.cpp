#include "entries/journal/VornDMLctoCtb_U.h"

#include "entries/journal/ColunasLancamento.h"
#include "entries/journal/VornLctoCtbFactory_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/accounting/TnUtilFCONT.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <charconv>
#include <map>
#include <utility>

namespace vorn {
namespace {

constexpr const char* kVerificaSelecaoLctoCtb = "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL";
constexpr const char* kChaveLctoCtb = "CODIGOEMPRESA;CHAVELCTOCTB";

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
        {"LCTOCONCILCRED", "Lançamento Credito"},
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

std::vector<fw::CampoTela> CamposDMLctoCtb() {
    std::vector<fw::CampoTela> campos;
    for (const auto& c : ColunasLctoCtb()) {
        fw::CampoTela campo{
            .nome = c.nome,
            .coluna = fw::ColunaCampo{
                .tipo = c.tipo, .tamanho = c.tamanho, .escala = c.escala, .notNull = c.notNull}};
        if (const auto caption = CaptionsDMLctoCtb().find(c.nome); caption != CaptionsDMLctoCtb().end())
            campo.caption = caption->second;
        if (c.nome == "CHAVELCTOCTB")
            campo.definicao = DefinicaoLargaDMLctoCtb("CHAVELCTOCTB", fw::TipoCampo::Largeint);
        else if (c.nome == "ORIGEMDADO")
            campo.definicao = DefinicaoOrigemDMLctoCtb();
        else if (c.nome == "CODIGOHISTCTB")
            campo.definicao = DefinicaoLargaDMLctoCtb("CODIGOHISTCTB", fw::TipoCampo::Integer);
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
        .tabelaPropria = false,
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

} // namespace

TVornDMLctoCtb::TVornDMLctoCtb(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao)
    : TnDMClientDataSet(sessao, declaracao),
      FConfigEmpresaLctoCtb(std::make_unique<TVornConfigEmpresaLctoCtb>(sessao, [this] {
          const auto empresa = PegarCodigoEmpresa();
          return empresa.IsNull() ? 0 : static_cast<int>(empresa.AsInt64());
      })) {}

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
    FPodeLancarGerencial = true;
    SetApplyUpdatesManual(false);
    // Configures the screen, which reaches the strategy: it must exist by then.
    TnDMClientDataSet::DataModuleCreate();
    FControleEventosLctoCtb->DataModuleCreate();
}

void TVornDMLctoCtb::DataModuleDestroy() {
    TnDMClientDataSet::DataModuleDestroy();
    FServicoLctoCtbExcl.reset();
    if (FControleEventosLctoCtb) FControleEventosLctoCtb->DataModuleDestroy();
    FControleEventosLctoCtb.reset();
}

void TVornDMLctoCtb::CriarControleLctoCtb() {
    auto controle = nLctoCtbFactory()->CriarControleEventosLctoCtb(!fw::EhHttpExe());
    controle->SetnDMClientDataSet(*this).SetConfigEmpresaLctoCtb(FConfigEmpresaLctoCtb->Config());
    FControleEventosLctoCtb = std::move(controle);
}

void TVornDMLctoCtb::Refresh() {
    TnDMClientDataSet::Refresh();
    FControleEventosLctoCtb->Refresh();
}

std::string TVornDMLctoCtb::PegarVerificaSelecao() const {
    return kVerificaSelecaoLctoCtb;
}

std::string TVornDMLctoCtb::ChavePrimaria() const {
    return kChaveLctoCtb;
}

fw::Variant TVornDMLctoCtb::PegarCodigoEmpresa() {
    auto& ds = CDS();
    fw::Variant empresa;
    if (ds.Active()) {
        const auto& campo = ds.FieldByName("CODIGOEMPRESA");
        if (!fw::Trim(campo.AsString()).empty()) empresa = campo.Value();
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
    if (FControleEventosLctoCtb)
        FControleEventosLctoCtb->SetConfigEmpresaLctoCtb(FConfigEmpresaLctoCtb->Config());
}

void TVornDMLctoCtb::AntesConfigurar() {
    TnDMClientDataSet::AntesConfigurar();
    FControleEventosLctoCtb->AntesConfigurar();
}

void TVornDMLctoCtb::ConfigurarTabela() {
    TnDMClientDataSet::ConfigurarTabela();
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
    const auto vazio = [&ds](const char* nome) { return fw::Trim(ds.FieldByName(nome).AsString()).empty(); };
    const auto escrever = [&ds](const char* nome, fw::Variant valor) {
        ds.FieldByName(nome).SetValue(valor);
    };
    if (ds.State() == fw::EstadoDataSet::Insert || ds.Modified()) {
        escrever("CODIGOUSUARIO", fw::Variant(GetSessao().GetUsuario().codigo));
        escrever("DATAHORALCTOCTB", fw::Variant(fw::DataHora::Agora()));
    }
    // A one-day period is the day of every new entry.
    const auto inicial = GetDataInicialSelecao();
    if (vazio("DATALCTOCTB") && !inicial.IsNull() && inicial == GetDataFinalSelecao())
        escrever("DATALCTOCTB", fw::Variant(inicial.GetData()));
    if (vazio("LCTOCONCILDEB")) escrever("LCTOCONCILDEB", fw::Variant("0"));
    if (vazio("LCTOCONCILCRED")) escrever("LCTOCONCILCRED", fw::Variant("0"));
    auto& config = *FConfigEmpresaLctoCtb;
    if (!config.GetUsaLote()) ds.FieldByName("CODIGOLOTECTB").Clear();
    FControleEventosLctoCtb->ConfigurarAutoValorInterno(ds);
    auto& origem = ds.FieldByName("ORIGEMDADO");
    // 8 marks an entry of the accountant's assistant that comes in through the import.
    const bool analista = !origem.IsNull() && origem.AsInt64() == 8;
    if (Automatico())
        origem.SetValue(fw::Variant(1));
    else if (EhImportacao() || analista)
        origem.SetValue(fw::Variant(3));
    else if (FModoAnalitico)
        origem.SetValue(fw::Variant(5));
    else
        origem.SetValue(fw::Variant(2));
    if (!config.GetUsaNumeroDcto()) ds.FieldByName("NUMERODCTO").Clear();
    if (FControleEventosLctoCtb->EhClientDataSetInsert() && vazio("TIPOLANCAMENTO"))
        escrever("TIPOLANCAMENTO", fw::Variant("LN"));
    LimparCamposMoedaFuncional();
    // A row holding only defaults is no change to ask about.
    if (novaLinha) ds.SetModified(false);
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
    ds.FieldByName("COTACAOMOEDA").Clear();
    ds.FieldByName("VALORLCTOMOEDA").Clear();
}

void TVornDMLctoCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    FControleEventosLctoCtb->DepoisConfigurar();
    LigarEventosDataSet();
    LigarEventosCamposLctoCtb();
}

void TVornDMLctoCtb::LigarEventosDataSet() {
    auto& ds = CDS();
    fw::DepoisDoEvento(ds, fw::Evento::OnNewRecord, [this] { ConfigurarAutoValorLctoCtb(true); });
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { AntesDeExcluirLctoCtb(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterDelete, [this] {
        DepoisDeExcluirLctoCtb();
        AtualizarSaldosPosGravacao();
    });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { AtualizarSaldosPosGravacao(); });
}

void TVornDMLctoCtb::ValidarDado() {
    ConfigurarAutoValorLctoCtb(false);
    ValidarLctoCtb();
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

static const fw::RegistrarCadastro<TVornDMLctoCtb> regDMLctoCtb{"TVornDMLctoCtb", DeclaracaoDMLctoCtb()};

} // namespace vorn
