#include "entries/journal/VornDMLctoCtb_U.h"

#include "entries/journal/ColunasLancamento.h"
#include "entries/journal/VornLctoCtbFactory_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/data/Dicionario.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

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
    if (GetCodigoEmpresaSelecao() == 0) return fw::Variant();
    return fw::Variant(GetCodigoEmpresaSelecao());
}

int TVornDMLctoCtb::GetCodigoEmpresaSelecao() {
    auto& selecao = GetSessao().Selecao();
    if (FCodigoEmpresaSelecao == 0 && selecao.TemParam("CodigoEmpresa"))
        FCodigoEmpresaSelecao = static_cast<int>(selecao.GetParam("CodigoEmpresa").AsInt64());
    return FCodigoEmpresaSelecao;
}

int TVornDMLctoCtb::GetCodigoEstabSelecao() {
    return FCodigoEstabSelecao;
}

fw::DataHora TVornDMLctoCtb::GetDataInicialSelecao() {
    return FDataInicialSelecao;
}

fw::DataHora TVornDMLctoCtb::GetDataFinalSelecao() {
    return FDataFinalSelecao;
}

bool TVornDMLctoCtb::GetFilialSelecionada() {
    return false;
}

void TVornDMLctoCtb::SetModoAnalitico(bool valor) {
    FModoAnalitico = valor;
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

void TVornDMLctoCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    FControleEventosLctoCtb->DepoisConfigurar();
    LigarEventosDataSet();
    LigarEventosCamposLctoCtb();
}

void TVornDMLctoCtb::LigarEventosDataSet() {
    auto& ds = CDS();
    fw::DepoisDoEvento(ds, fw::Evento::BeforeDelete, [this] { AntesDeExcluirLctoCtb(); });
    fw::DepoisDoEvento(ds, fw::Evento::AfterDelete, [this] {
        DepoisDeExcluirLctoCtb();
        AtualizarSaldosPosGravacao();
    });
    fw::DepoisDoEvento(ds, fw::Evento::AfterPost, [this] { AtualizarSaldosPosGravacao(); });
}

void TVornDMLctoCtb::ValidarDado() {
    ValidarLctoCtb();
}

void TVornDMLctoCtb::ValidarImportacao() {
    ValidarImportacaoLctoCtb();
}

void TVornDMLctoCtb::LimparChaveConfig() {
    TnDMClientDataSet::LimparChaveConfig();
    FConfigEmpresaLctoCtb->LimparChaveConfig();
}

static const fw::RegistrarCadastro<TVornDMLctoCtb> regDMLctoCtb{"TVornDMLctoCtb", DeclaracaoDMLctoCtb()};

} // namespace vorn
