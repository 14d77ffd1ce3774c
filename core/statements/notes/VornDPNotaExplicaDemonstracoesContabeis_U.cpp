#include "core/statements/notes/VornDPNotaExplicaDemonstracoesContabeis_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseDPNotaExplicaDemonstracoes = "TVornDPNotaExplicaDemonstracoesContabeis";
constexpr const char* kReferenciaNotaExplicaDemonstracoes = "NOTAEXPLICAREF";

// A statement's lines: the fields its query fills, in the query's column order (the reference last), the
// key fields the save writes besides the company, the fields shown, and its table.
struct DemonstracaoNotaExplica {
    const char* chave;
    const char* tabela;
    std::vector<const char*> campos;
    std::vector<const char*> chaves;
    std::vector<const char*> visiveis;
};

const std::vector<DemonstracaoNotaExplica>& DemonstracoesNotaExplica() {
    static const std::vector<DemonstracaoNotaExplica> lista{
        {"DRE",
         "NOTAEXPLICAREFDRE",
         {"CODIGODRE", "CONTADRE", "CLASSIFCONTADRE", kReferenciaNotaExplicaDemonstracoes},
         {"CODIGODRE", "CONTADRE"},
         {"CONTADRE", "CLASSIFCONTADRE"}},
        {"BALPAT",
         "NOTAEXPLICAREFBALPAT",
         {"CONTACTB", "TIPOCONTA", "CLASSIFCONTA", kReferenciaNotaExplicaDemonstracoes},
         {"CONTACTB"},
         {"CONTACTB", "TIPOCONTA", "CLASSIFCONTA"}},
        {"DMPL",
         "NOTAEXPLICAREFDMPL",
         {"CODIGOTIPOCONTA", "DESCTIPOCONTA", "CODIGOITEMCONTA", "DESCTIPOCONTAITEM",
          kReferenciaNotaExplicaDemonstracoes},
         {"CODIGOTIPOCONTA", "CODIGOITEMCONTA"},
         {"CODIGOTIPOCONTA", "DESCTIPOCONTA", "CODIGOITEMCONTA", "DESCTIPOCONTAITEM"}},
        {"DLPA",
         "NOTAEXPLICAREFDLPA",
         {"CONTACTB", "CLASSIFCONTA", kReferenciaNotaExplicaDemonstracoes},
         {"CONTACTB"},
         {"CLASSIFCONTA"}},
    };
    return lista;
}

const DemonstracaoNotaExplica& DemonstracaoNotaExplicaDe(std::string_view chave) {
    for (const auto& d : DemonstracoesNotaExplica())
        if (fw::MesmoTexto(d.chave, chave)) return d;
    throw fw::EnParam("pSelecionarDemonstracao", "Selecione a Demonstração Contábil!");
}

fw::CampoResultado CampoNotaExplicaDemonstracoes(const char* nome, TipoCampo tipo, const char* caption,
                                                 int tamanho = 0) {
    return {.nome = nome, .tipo = tipo, .tamanho = tamanho, .caption = caption};
}

const fw::DeclaracaoProcesso kDeclDPNotaExplicaDemonstracoes{
    .caption = "Notas Explicativas - Demonstrações Contábeis",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pTeveAlteracao",
               .tipo = fw::TipoItemParam::Texto,
               .padrao = "0",
               .visivel = false,
               .salvar = false},
              {.alias = "pSelecionarDemonstracao",
               .caption = "Demonstração",
               .hint = "Selecione a Demonstração Contábil!",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "DRE",
               .requerido = true,
               .listaValores = "DRE=DRE;Balanço Patrimonial=BALPAT;DMPL=DMPL;DLPA=DLPA"}},
    .resultados =
        {{.nome = "dataset",
          .campos = {CampoNotaExplicaDemonstracoes("CODIGODRE", TipoCampo::Integer, "Demonstração"),
                     CampoNotaExplicaDemonstracoes("CONTADRE", TipoCampo::Largeint, "Conta Demonstração"),
                     CampoNotaExplicaDemonstracoes("CLASSIFCONTADRE", TipoCampo::String,
                                                   "Classificação / Descrição", 100),
                     CampoNotaExplicaDemonstracoes("CONTACTB", TipoCampo::Largeint, "Conta Demonstração"),
                     CampoNotaExplicaDemonstracoes("TIPOCONTA", TipoCampo::String, "Tipo Conta", 1),
                     CampoNotaExplicaDemonstracoes("CLASSIFCONTA", TipoCampo::String,
                                                   "Classificação / Descrição", 80),
                     CampoNotaExplicaDemonstracoes("CODIGOTIPOCONTA", TipoCampo::Integer, "Tipo Conta"),
                     CampoNotaExplicaDemonstracoes("DESCTIPOCONTA", TipoCampo::String, "Descrição", 100),
                     CampoNotaExplicaDemonstracoes("CODIGOITEMCONTA", TipoCampo::Integer,
                                                   "Coluna do Demonstrativo"),
                     CampoNotaExplicaDemonstracoes("DESCTIPOCONTAITEM", TipoCampo::String,
                                                   "Coluna Demonstrativo", 100),
                     CampoNotaExplicaDemonstracoes(kReferenciaNotaExplicaDemonstracoes, TipoCampo::String,
                                                   "Notas Explicativas - Demonstrações Contábeis", 255)},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\50 Notas Explicativas",
               .caption = "Notas Explicativas - Demonstrações Contábeis",
               .ordem = 60,
               .controlaDireito = false}},
};

// EMITIRBALANCO "Não Exibir e Não Calcular Valores" and "Não Se Aplica".
bool SemBalancoNotaExplicaDemonstracoes(int emitir) {
    return emitir == 3 || emitir == 9;
}

} // namespace

TVornDPNotaExplicaDemonstracoesContabeis::TVornDPNotaExplicaDemonstracoesContabeis(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPNotaExplicaDemonstracoes) {
    CriarTab("tabDemonstracao", "Demonstração");
    SetActionGravar(true);
    SetActionCancelar(true);
    auto& ds = Dataset();
    for (auto& campo : ds.Fields()) {
        campo.SetReadOnly(!fw::MesmoTexto(campo.Nome(), kReferenciaNotaExplicaDemonstracoes));
        campo.SetVisible(false);
    }
    ds.SetEvento(fw::Evento::AfterPost, [this](fw::TnClientDataSet&) {
        if (FCarregando) return;
        SetTemAlteracao(true);
        Param("pTeveAlteracao").SetValue("1");
    });
    // The lines are the statement's: none is added or removed here.
    ds.SetEvento(fw::Evento::BeforeInsert, [this](fw::TnClientDataSet&) {
        if (!FCarregando) fw::Abort();
    });
    ds.SetEvento(fw::Evento::BeforeDelete, [](fw::TnClientDataSet&) { fw::Abort(); });
    npqPowerParam().SetOnParamChange([this](fw::TnpqParamItem& item) {
        if (fw::MesmoTexto(item.Alias(), "pSelecionarDemonstracao") && !FDemonstracoes.empty())
            MostrarDemonstracao();
    });
}

TVornDPNotaExplicaDemonstracoesContabeis::~TVornDPNotaExplicaDemonstracoesContabeis() = default;

std::string TVornDPNotaExplicaDemonstracoesContabeis::GetFormClass() const {
    return "TVornFMNotaExplicaDemonstracoesContabeis";
}

void TVornDPNotaExplicaDemonstracoesContabeis::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCodigoEmpresa = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    DemonstracaoNotaExplicaDe(fw::Trim(Param("pSelecionarDemonstracao").GetAsString()));
    fw::ControleCTB().SetCodigoEmpresa(FCodigoEmpresa);
}

void TVornDPNotaExplicaDemonstracoesContabeis::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Carregar();
}

void TVornDPNotaExplicaDemonstracoesContabeis::Carregar() {
    Progresso().Texto("Carregando Configurações! Aguarde...");
    FDemonstracoes.clear();
    try {
        CarregarDRE();
        CarregarBalancoPatrimonial();
        CarregarDMPL();
        CarregarDLPA();
        MostrarDemonstracao();
    } catch (const std::exception& e) {
        FDemonstracoes.clear();
        Dataset().LimparCDS();
        GetMsgTreeLista().AddErro(kMsgNotaExplicaRefErroCarregar + std::string(e.what()));
    }
    SetTemAlteracao(false);
    Param("pTeveAlteracao").SetValue("0");
}

void TVornDPNotaExplicaDemonstracoesContabeis::CarregarDRE() {
    auto& sessao = GetSessao();
    const Variant empresa(FCodigoEmpresa);
    const auto plano =
        sessao.SQL().PegarValorCampo("CFGPLANOESPEC", "CODIGODRE", "CODIGOEMPRESA = :pEmpresa", {empresa});
    FDemonstracoes["DRE"] = fw::ExecutarSQL(
        sessao.GetConexao(),
        "select D.CODIGODRE, D.CONTADRE, D.CLASSIFCONTADRE || ' ' || D.DESCRCONTADRE, DN.NOTAEXPLICAREF "
        "from DRE D left join NOTAEXPLICAREFDRE DN on DN.CODIGODRE = D.CODIGODRE and DN.CONTADRE = "
        "D.CONTADRE "
        "and DN.CODIGOEMPRESA = :pEmpresa where D.CODIGODRE = :pPlano order by D.CLASSIFCONTADRE, D.CONTADRE",
        {empresa, plano.IsNull() ? Variant(-1) : plano});
}

// Synthetic accounts the balance sheet shows: no result account, no memorandum account, nothing under a
// memorandum account kept out of the balance sheet.
void TVornDPNotaExplicaDemonstracoesContabeis::CarregarBalancoPatrimonial() {
    auto& con = GetSessao().GetConexao();
    const Variant empresa(FCodigoEmpresa);
    std::map<std::string, int> compensacao;
    const auto memorandos = fw::ExecutarSQL(
        con,
        "select P.CLASSIFCONTA, P.EMITIRBALANCO from PLANOESPEC P join DEFPLANOESPEC D on "
        "D.CODIGOEMPRESA = P.CODIGOEMPRESA and D.CONTACTB = P.CONTACTB where D.CODIGOEMPRESA = "
        ":pEmpresa and D.TIPOCONTA = 27 order by P.CLASSIFCONTA",
        {empresa});
    for (const auto& l : memorandos->Linhas())
        compensacao[l[0].AsString()] = l[1].IsNull() ? 0 : l[1].AsInt();
    auto contas = fw::ExecutarSQL(
        con,
        "select PE.CONTACTB, case when PE.TIPOCONTA = 1 then 'S' else 'A' end, PE.CLASSIFCONTA || '  ' || "
        "PE.DESCRCONTA, N.NOTAEXPLICAREF, PE.CLASSIFCONTA from PLANOESPEC PE left join NOTAEXPLICAREFBALPAT "
        "N "
        "on N.CODIGOEMPRESA = PE.CODIGOEMPRESA and N.CONTACTB = PE.CONTACTB where PE.CODIGOEMPRESA = "
        ":pEmpresa and PE.TIPOCONTA = 1 order by PE.CLASSIFCONTA",
        {empresa});
    auto& linhas = contas->Linhas();
    std::erase_if(linhas, [&](const std::vector<Variant>& l) {
        return ContaForaDoBalanco(l[0].AsInt64(), l[4].AsString(), compensacao);
    });
    FDemonstracoes["BALPAT"] = std::move(contas);
}

bool TVornDPNotaExplicaDemonstracoesContabeis::ContaForaDoBalanco(
    std::int64_t conta, const std::string& classificacao, const std::map<std::string, int>& compensacao) {
    auto& ctb = fw::ControleCTB();
    ctb.SetCodigoEmpresa(FCodigoEmpresa);
    const auto dados = ctb.DadosConta(conta);
    if (dados && dados->TipoGrupo == 3) return true;
    if (compensacao.contains(classificacao)) return true;
    // The memorandum ancestor nearest the top of the chart decides.
    std::optional<int> emitir;
    for (auto c = classificacao; !c.empty(); c = fw::RetirarUltimoNivelClassificacao(c))
        if (const auto it = compensacao.find(c); it != compensacao.end()) emitir = it->second;
    return emitir && SemBalancoNotaExplicaDemonstracoes(*emitir);
}

void TVornDPNotaExplicaDemonstracoesContabeis::CarregarDMPL() {
    FDemonstracoes["DMPL"] = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "select C.CODIGOTIPOCONTA, T.DESCRICAO, C.CODIGOITEMCONTA, TI.DESCRICAO, N.NOTAEXPLICAREF from "
        "CFGDMPL "
        "C join TIPOCONTADMPL T on T.CODIGOTIPOCONTA = C.CODIGOTIPOCONTA join TIPOCONTADMPLITEM TI on "
        "TI.CODIGOTIPOCONTA = C.CODIGOTIPOCONTA and TI.CODIGOITEMCONTA = C.CODIGOITEMCONTA left join "
        "NOTAEXPLICAREFDMPL N on N.CODIGOEMPRESA = C.CODIGOEMPRESA and N.CODIGOTIPOCONTA = C.CODIGOTIPOCONTA "
        "and N.CODIGOITEMCONTA = C.CODIGOITEMCONTA where C.CODIGOEMPRESA = :pEmpresa order by C.ORDEM",
        {Variant(FCodigoEmpresa)});
}

// Accounts defined as "DLPA - Lucro Acumulado" (4) or "DLPA - Prejuízo Acumulado" (5).
void TVornDPNotaExplicaDemonstracoesContabeis::CarregarDLPA() {
    FDemonstracoes["DLPA"] = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "select P.CONTACTB, P.CLASSIFCONTA || ' ' || P.DESCRCONTA, N.NOTAEXPLICAREF from PLANOESPEC P join "
        "DEFPLANOESPEC D on P.CODIGOEMPRESA = D.CODIGOEMPRESA and P.CONTACTB = D.CONTACTB and D.TIPOCONTA in "
        "(4, 5) left join NOTAEXPLICAREFDLPA N on N.CODIGOEMPRESA = P.CODIGOEMPRESA and N.CONTACTB = "
        "P.CONTACTB where P.CODIGOEMPRESA = :pEmpresa order by P.CLASSIFCONTA",
        {Variant(FCodigoEmpresa)});
}

void TVornDPNotaExplicaDemonstracoesContabeis::MostrarDemonstracao() {
    const auto& d = DemonstracaoNotaExplicaDe(fw::Trim(Param("pSelecionarDemonstracao").GetAsString()));
    auto& ds = Dataset();
    FCarregando = true;
    ds.DisableControls();
    try {
        ds.LimparCDS();
        for (auto& campo : ds.Fields())
            campo.SetVisible(fw::MesmoTexto(campo.Nome(), kReferenciaNotaExplicaDemonstracoes) ||
                             std::ranges::any_of(
                                 d.visiveis, [&](const char* v) { return fw::MesmoTexto(v, campo.Nome()); }));
        if (const auto it = FDemonstracoes.find(d.chave); it != FDemonstracoes.end())
            for (const auto& l : it->second->Linhas()) {
                ds.Append();
                for (std::size_t i = 0; i < d.campos.size(); ++i)
                    fw::GravarAutomatico(ds.FieldByName(d.campos[i]), l[i]);
                ds.Post();
            }
        ds.MergeChangeLog();
        ds.First();
    } catch (...) {
        FCarregando = false;
        ds.EnableControls();
        throw;
    }
    FCarregando = false;
    ds.EnableControls();
    FExibida = d.chave;
}

void TVornDPNotaExplicaDemonstracoesContabeis::actGravarExecute() {
    auto& ds = Dataset();
    if (ds.EmEdicao()) ds.Post();
    if (FExibida.empty()) return;
    auto& mensagens = GetMsgTreeLista();
    mensagens.Limpar();
    Progresso().Texto("Gravando Configurações! Aguarde...");
    try {
        GravarReferencias();
    } catch (const std::exception& e) {
        // The edits stay on screen, still pending.
        const std::string texto = kMsgNotaExplicaRefErroGravar + fw::TextoErroParaUsuario(e);
        mensagens.AddErro(texto);
        throw fw::ENError(texto);
    }
    mensagens.AddConfirmacao(kMsgNotaExplicaRefGravadas);
    TnDMPowerParamTab::actGravarExecute();
    Carregar();
}

// Desktop: the statement's references of the company go first; web: each shown line's own. Then every line
// with a reference is written.
void TVornDPNotaExplicaDemonstracoesContabeis::GravarReferencias() {
    const auto& d = DemonstracaoNotaExplicaDe(FExibida);
    auto& sessao = GetSessao();
    const bool web = sessao.Modo() == fw::ModoExecucao::Web;
    const Variant empresa(FCodigoEmpresa);
    const std::string tabela = d.tabela;
    std::string condicaoLinha = "CODIGOEMPRESA = :pEmpresa";
    std::string colunas = "CODIGOEMPRESA";
    std::string valores = ":pEmpresa";
    for (const char* chave : d.chaves) {
        condicaoLinha += fmt::format(" and {0} = :p{0}", chave);
        colunas += std::string(", ") + chave;
        valores += std::string(", :p") + chave;
    }
    fw::TBlockCommand lote;
    if (!web)
        lote.Add(FExibida == "DRE"
                     ? "delete from NOTAEXPLICAREFDRE where CODIGODRE = (select CODIGODRE from "
                       "CFGPLANOESPEC where CODIGOEMPRESA = :pEmpresa) and CODIGOEMPRESA = :pEmpresa"
                     : "delete from " + tabela + " where CODIGOEMPRESA = :pEmpresa",
                 {empresa});
    const auto apagar = "delete from " + tabela + " where " + condicaoLinha;
    const auto inserir = fmt::format("insert into {} ({}, NOTAEXPLICAREF) values ({}, :pReferencia)", tabela,
                                     colunas, valores);
    auto clone = fw::TnClientDataSet::CloneCDS(Dataset());
    for (clone->First(); !clone->Eof(); clone->Next()) {
        fw::Valores chave{empresa};
        for (const char* campo : d.chaves)
            chave.push_back(clone->FieldByName(campo).Value());
        if (web) lote.Add(apagar, chave);
        const auto& referencia = clone->FieldByName(kReferenciaNotaExplicaDemonstracoes);
        if (referencia.IsNull() || fw::Trim(referencia.AsString()).empty()) continue;
        chave.push_back(referencia.Value());
        lote.Add(inserir, chave);
    }
    lote.ExecutarComTransacao(sessao.GetConexao());
}

void TVornDPNotaExplicaDemonstracoesContabeis::actCancelarExecute() {
    auto& ds = Dataset();
    if (ds.EmEdicao()) ds.Cancel();
    if (ds.Active() && !ds.IsEmpty()) Carregar();
    TnDMPowerParamTab::actCancelarExecute();
    Param("pTeveAlteracao").SetValue("0");
}

bool TVornDPNotaExplicaDemonstracoesContabeis::PodeFechar() {
    auto& ds = Dataset();
    if (ds.EmEdicao()) ds.Post();
    if (!pTeveAlteracao()) return true;
    const int resposta = fw::nMessageDlg("Existem alterações pendentes. Deseja gravar as mesmas?",
                                         fw::TipoDialogo::Confirmacao, {"Sim", "Não", "Cancelar"},
                                         "TVornDPNotaExplicaDemonstracoesContabeis.AlteracoesPendentes");
    if (resposta == 1) return true;
    if (resposta != 0) return false;
    try {
        Gravar();
    } catch (const fw::ENError&) {
        return false; // the failure is in the messages; the edits stay
    }
    return true;
}

static const fw::RegistrarClasse<TVornDPNotaExplicaDemonstracoesContabeis> regDPNotaExplicaDemonstracoes{
    kClasseDPNotaExplicaDemonstracoes, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPNotaExplicaDemonstracoes, kClasseDPNotaExplicaDemonstracoes)};

} // namespace vorn
