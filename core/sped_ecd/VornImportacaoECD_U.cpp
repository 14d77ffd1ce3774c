/*
 * Reads the accounting file chosen in the wizard and turns it into working rows plus a company
 * chart, or into a complete import. The caller gives the wizard control and a working dataset
 * first; Executar then builds FConfigImpECD from the wizard's parameters, resolves the file to
 * read and runs AntesImportar, Importar and DepoisImportar in that order. The partial variants
 * collect accounts through callbacks into FContas, copy them to FClientDataSet, order them as a
 * tree and then create or adopt a chart. The complete variant hands the configuration to
 * TGravadorECD instead.
 */
#include "core/sped_ecd/VornImportacaoECD_U.h"

#include "core/sped_ecd/ArquivoECD.h"
#include "core/sped_ecd/GravadorECD.h"
#include "core/sped_ecd/ImportadorECD.h"
#include "core/sped_ecd/VornECDRegIFactory.h"
#include "core/sped_ecd/VornImportacaoECDFuncoes_U.h"
#include "core/sped_ecd/VornImportacaoECDGerarMascara_U.h"
#include "core/sped_ecd/VornImportacaoECDSql_U.h"
#include "framework/accounting/ContasNovasPlanoEspec.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/dm/IWizard.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/dm/TnUtilRequestTemp.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <unistd.h>
#include <unordered_map>

namespace vorn::ecd {
namespace {

using fw::Variant;

// The unpacked member of a zip lives here while the file is read.
class PastaImportacaoECD {
public:
    // Composes the path without creating the folder. The process id separates running programs and
    // the atomic counter separates imports within one program, so two imports at the same time do
    // not share a folder.
    PastaImportacaoECD() {
        static std::atomic<int> sequencia{0};
        caminho_ = std::filesystem::temp_directory_path() /
                   fmt::format("vorn-ecd-assistente-{}-{}", ::getpid(), sequencia.fetch_add(1));
    }
    ~PastaImportacaoECD() {
        // The error_code overload keeps a failed removal from throwing out of the destructor; a
        // folder that was never created is no error either.
        std::error_code ec;
        std::filesystem::remove_all(caminho_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    PastaImportacaoECD(const PastaImportacaoECD&) = delete;
    PastaImportacaoECD& operator=(const PastaImportacaoECD&) = delete;
    const std::filesystem::path& Caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

// The text as a whole number; none when it is not one.
std::optional<int> InteiroImportacaoECD(std::string_view texto) {
    const auto t = fw::Trim(texto);
    int n = 0;
    // from_chars stops at the first character that does not fit, so the end must be checked too: "
    // 12 " gives 12, while "12a", an empty text and a number too large for int give none.
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || erro != std::errc{} || fim != t.data() + t.size()) return std::nullopt;
    return n;
}

int ParametroInteiroImportacaoECD(const fw::IWizardControl& c, std::string_view chave) {
    const auto v = InteiroImportacaoECD(c.GetParametro(chave));
    if (!v) throw fw::ENError(fmt::format("Parâmetro {} da importação ECD inválido.", chave));
    return *v;
}

// The company's chart is about to be replaced: the user says so first.
void ConfirmarExclusaoPlanoImportacaoECD(fw::Conexao& con, int empresa, const std::string& destino) {
    // With neither accounts nor a configuration there is nothing to lose, so no question is asked.
    if (!TnImpECDFuncoes::PossuiPlanoContas(con, empresa) &&
        !TnImpECDFuncoes::PossuiConfiguracaoPlanoEspec(con, empresa))
        return;
    const auto texto =
        fmt::format("O plano de contas da empresa {} e sua configuração serão excluídos e substituídos "
                    "{}. Deseja continuar?",
                    empresa, destino);
    // The answer is the button's index: 0 is "Sim". Any other answer raises EAbort, which ends the
    // import before the callers open their transaction.
    if (fw::nMessageDlg(texto, fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "ImportacaoECDExcluirPlano") !=
        0)
        throw fw::EAbort();
}

} // namespace

// ---- The file's chart tree ----

ArvoreContasECD::ArvoreContasECD(const std::vector<Conta>& contas) {
    // Works in two passes, nodes first and links second, because a superior may come after its
    // subordinates in the file. The nodes are held by pointer, so the addresses kept in Itens and
    // in the index stay valid.
    nos_.reserve(contas.size());
    std::unordered_map<std::string, NoArvoreECD*> porCodigo;
    porCodigo.reserve(contas.size());
    for (const auto& c : contas) {
        nos_.push_back(std::make_unique<NoArvoreECD>(
            NoArvoreECD{.Chave = c.codigo, .Pai = c.superior, .Linha = c.linha}));
        // When a code repeats, the first account keeps the index entry and receives the children;
        // the later one still gets a node of its own.
        porCodigo.try_emplace(c.codigo, nos_.back().get());
    }
    for (const auto& no : nos_) {
        if (no->Pai.empty()) {
            raiz_.Itens.push_back(no.get());
            continue;
        }
        const auto pai = porCodigo.find(no->Pai);
        // An account that names itself as superior is not linked. Accounts in a longer loop do
        // link to each other, but nothing joins them to the root, so a walk from the root does not
        // meet them.
        if (pai != porCodigo.end() && pai->second != no.get()) pai->second->Itens.push_back(no.get());
    }
}

std::vector<fw::Bookmark> ArvoreContasECD::LinhasEmOrdem() const {
    std::vector<fw::Bookmark> linhas;
    linhas.reserve(nos_.size());
    // Depth-first walk with an explicit stack. Children are pushed in reverse so that the first
    // one is popped first: with 1 and 2 at the top and 1.1 under 1, the result is 1, 1.1, 2.
    std::vector<const NoArvoreECD*> pilha(raiz_.Itens.rbegin(), raiz_.Itens.rend());
    while (!pilha.empty()) {
        const auto* no = pilha.back();
        pilha.pop_back();
        linhas.push_back(no->Linha);
        pilha.insert(pilha.end(), no->Itens.rbegin(), no->Itens.rend());
    }
    return linhas;
}

// ---- Base ----

TVornImportacaoECDBase::TVornImportacaoECDBase() = default;
TVornImportacaoECDBase::~TVornImportacaoECDBase() = default;

IImportacaoECD& TVornImportacaoECDBase::WizardControl(fw::IWizardControl& controle) {
    // Just the address is kept, here and in the progress and message setters, so these objects
    // must outlive Executar.
    FWizardControl = &controle;
    return *this;
}

IImportacaoECD& TVornImportacaoECDBase::Progresso(fw::TnFraProgresso& progresso) {
    FProgresso = &progresso;
    return *this;
}

IImportacaoECD& TVornImportacaoECDBase::Mensagens(fw::TnControleMensagem& mensagens) {
    FMensagens = &mensagens;
    return *this;
}

IImportacaoECD& TVornImportacaoECDBase::CriarDataSet() {
    FClientDataSet = std::make_unique<fw::TnClientDataSet>("curRelacContas");
    ImportacaoECDFactory()->DataSetECD(*FClientDataSet)->CriarCampos();
    FClientDataSet->CreateDataSet();
    return *this;
}

IImportacaoECD& TVornImportacaoECDBase::CarregarDataSet(fw::TnClientDataSet& dados) {
    // Loading works without a prior CriarDataSet; if one was made, its rows stay and the new ones
    // are appended.
    if (!FClientDataSet) CriarDataSet();
    auto& destino = *FClientDataSet;
    if (!dados.Active()) return *this;
    std::vector<std::pair<fw::TnField*, const fw::TnField*>> campos;
    // Pairs the fields by name once, before the loop. A working field that the source lacks is
    // left unset, and a source field unknown to the working dataset is ignored.
    for (auto& f : destino.Fields())
        if (const auto* origem = dados.FindField(f.Nome())) campos.emplace_back(&f, origem);
    const fw::PosicaoPreservada posicao(dados);
    for (dados.First(); !dados.Eof(); dados.Next()) {
        destino.Append();
        for (auto& [para, de] : campos)
            para->SetValue(de->Value());
        destino.Post();
    }
    destino.MergeChangeLog();
    return *this;
}

fw::TnClientDataSet& TVornImportacaoECDBase::DataSet() {
    // Reached when neither CriarDataSet nor CarregarDataSet was called before.
    if (!FClientDataSet) throw fw::ENError("A importação ECD não tem dados de trabalho.");
    return *FClientDataSet;
}

fw::IWizardControl& TVornImportacaoECDBase::Controle() const {
    if (!FWizardControl) throw fw::ENError("Assistente da importação ECD não informado.");
    return *FWizardControl;
}

int TVornImportacaoECDBase::Empresa() const {
    return ParametroInteiroImportacaoECD(Controle(), "pCodigoEmpresa");
}

// Translates the wizard's text parameters into the importer's configuration. The company, the
// establishment and both dates are read first; a company or establishment that is not a whole
// number throws. FConfigImpECD is replaced at the very end, so a failure on the way leaves the
// previous one in place.
void TVornImportacaoECDBase::CriarConfiguracao() {
    auto& c = Controle();
    auto& con = fw::SessaoAtual().GetConexao();
    auto config = std::make_unique<TnConfigImpECD>();
    config->CodigoEmpresa = Empresa();
    config->CodigoEstab = ParametroInteiroImportacaoECD(c, "pCodigoEstab");
    config->DataInicial = fw::Data::Parse(c.GetParametro("pDataInicial"));
    config->DataFinal = fw::Data::Parse(c.GetParametro("pDataFinal"));
    config->AtualizarHistorico = fw::Trim(c.GetParametro("pAtualizarCadastroHist")) == "1";
    // One parameter feeds two flags: "0" sets TrocaEscritorio, "2" sets
    // NaoImportarDadosPlanoContaAnterior further down, and any other value leaves both false.
    config->TrocaEscritorio = fw::Trim(c.GetParametro("pImportarDadosPlanoAnterior")) == "0";
    config->Planoreferencial = -1;
    config->ImportacaoWizard = true;
    // -1 stands for no cost centre, either because the company does not use them or because the
    // parameter is not a number.
    config->CentroCusto = TnImpECDFuncoes::UtilizaCentroCusto(con, config->CodigoEmpresa)
                              ? InteiroImportacaoECD(c.GetParametro("pCentroCusto")).value_or(-1)
                              : -1;
    FDataSaldoInicial = TnImpECDFuncoes::GetDataSaldoInicial(con, config->CodigoEmpresa);
    // Opening balances need the user's request and no earlier balance entry at the opening date.
    // Without an opening date there is nothing to check, and the request alone decides.
    config->ImportarSaldoInicial =
        fw::Trim(c.GetParametro("pImplantarSaldos")) == "1" &&
        !(FDataSaldoInicial && TnImpECDFuncoes::TemLctoSaldoAnterior(
                                   con, config->CodigoEmpresa, config->CodigoEstab, *FDataSaldoInicial));
    config->ImportarLancamentos = fw::Trim(c.GetParametro("pImportarLctos")) == "1"
                                      ? TTipoImpLancamentoECD::tecdIndividual
                                      : TTipoImpLancamentoECD::tecdTotal;
    config->Arquivo = c.GetParametro("pCaminhoArquivo");
    config->CNPJEstab = TnImpECDFuncoes::GetInscrFederal(con, config->CodigoEmpresa, config->CodigoEstab);
    config->ArquivoValido = false;
    // A borrowed pointer: FClientDataSet keeps ownership, so replacing the dataset after this
    // point would leave the configuration pointing at a destroyed one.
    config->curRelacContas = FClientDataSet.get();
    config->NaoImportarDadosPlanoContaAnterior =
        fw::Trim(c.GetParametro("pImportarDadosPlanoAnterior")) == "2";
    config->mensagens = &MensagensDaImportacao();
    config->conexao = &con;
    FConfigImpECD = std::move(config);
}

void TVornImportacaoECDBase::PrepararProgresso() {
    if (!FProgresso) return;
    FProgresso->MostrarMultiplo();
    FProgresso->SetEhCircularParcial(true);
    // Writes into FConfigImpECD, so CriarConfiguracao has to run before this method.
    FConfigImpECD->progresso = FProgresso;
}

void TVornImportacaoECDBase::Executar() {
    // The results of these two calls are dropped on purpose: they throw when the wizard control or
    // the working dataset is missing, before any work starts.
    Controle();
    DataSet();
    fw::SessaoAtual().ExigirEmpresa(Empresa());
    CriarConfiguracao();
    PrepararProgresso();
    // Lives until Executar returns because DepoisImportar may read the file again: CriarPlanoEspec
    // passes the same path to the mask generator.
    const PastaImportacaoECD pasta;
    FConfigImpECD->Arquivo = ArquivoECDParaLeitura(FConfigImpECD->Arquivo, pasta.Caminho()).string();
    AntesImportar();
    Importar();
    DepoisImportar();
}

void TVornImportacaoECDBase::AntesImportar() {
    FClientDataSet->SetIndexFieldNames("Cod_Cta");
}

void TVornImportacaoECDBase::Importar() {
    TImportadorECD(*FConfigImpECD, {}).Importar();
}

// ---- Partial ----

void TVornImportacaoECDParcial::AntesImportar() {
    TVornImportacaoECDBase::AntesImportar();
    FConfigImpECD->SomenteRegistroI050 = true;
    FConfigImpECD->NaoGravarObjetos = true;
    // The callbacks capture this object and live in its own FConfigImpECD. They divert the account
    // registers into FContas, from which Importar later fills the dataset.
    FConfigImpECD->OnCarregarI050 = [this](fw::TImporterFile&, fw::TRecord& r, bool&) { CarregarI050(r); };
    FConfigImpECD->OnCarregarI052 = [this](fw::TImporterFile&, fw::TRecord& r, bool&) { CarregarI052(r); };
    // Emptied so that a second Executar on the same object does not mix in the accounts or the
    // tree of the previous run.
    FContas.clear();
    FIndiceContas.clear();
    FArvore.reset();
}

void TVornImportacaoECDParcial::CarregarI050(fw::TRecord& registro) {
    const TMapRegistroI050 linha(registro);
    // Updates the text at 0, 100, 200 accounts and so on, not on each register.
    if (FProgresso && FContas.size() % 100 == 0) FProgresso->MostrarTexto("Importando Plano de Contas...");
    // The indicator becomes the chart's account type in text form: "S" gives "1" and anything else
    // gives "2". CriarPlanoEspec later turns it into the number in TipoConta.
    ContaLida c{.codigo = linha.COD_CTA.AsString(),
                .superior = linha.COD_CTA_SUP.AsString(),
                .descricao = linha.CTA.AsString(),
                .indicador = linha.IND_CTA.AsString() == "S" ? "1" : "2"};
    c.nivel = fw::InteiroOuZero(linha.NIVEL.AsString());
    // Must come before the push, while the size still equals the position the account will take. A
    // repeated code keeps pointing at its first account.
    FIndiceContas.try_emplace(c.codigo, FContas.size());
    FContas.push_back(std::move(c));
}

// The first I052 of an account gives its code to the account and to its superiors that have none yet.
void TVornImportacaoECDParcial::CarregarI052(fw::TRecord& registro) {
    // An I052 that comes before any account has nothing to belong to and is ignored.
    if (FContas.empty()) return;
    const auto aglutinacao = TMapRegistroI052(registro).COD_AGL.AsString();
    // The register carries no account code here, so it is taken to belong to the account read
    // last.
    std::optional<std::size_t> i = FContas.size() - 1;
    // Climbs until an account already has a code or its superior has not been read. If 1.1.01
    // brings "A", then 1.1 and 1 also get "A"; if 1.1.02 then brings "B", it keeps "B" and the
    // climb stops at 1.1.
    while (i && FContas[*i].aglutinacao.empty()) {
        FContas[*i].aglutinacao = aglutinacao;
        const auto sup = FIndiceContas.find(FContas[*i].superior);
        i = sup == FIndiceContas.end() ? std::nullopt : std::optional(sup->second);
    }
}

void TVornImportacaoECDParcial::Importar() {
    TVornImportacaoECDBase::Importar();
    auto& ds = *FClientDataSet;
    // Drops the Cod_Cta order set in AntesImportar, so that the rows stay in file order, which
    // MontarArvore expects.
    ds.SetIndexFieldNames("");
    ds.DisableControls();
    for (const auto& c : FContas) {
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(Variant(FConfigImpECD->CodigoEmpresa));
        ds.FieldByName("CodigoEstab").SetValue(Variant(FConfigImpECD->CodigoEstab));
        ds.FieldByName("Ind_Cta").SetValue(Variant(c.indicador));
        ds.FieldByName("Nivel").SetValue(Variant(c.nivel));
        ds.FieldByName("Cod_Cta").SetValue(Variant(c.codigo));
        ds.FieldByName("Cod_Cta_Sup").SetValue(Variant(c.superior));
        ds.FieldByName("Cta").SetValue(Variant(c.descricao));
        // Left unset, not filled with an empty text, when neither the account nor one below it
        // brought a code.
        if (!c.aglutinacao.empty()) ds.FieldByName("Cod_Agl").SetValue(Variant(c.aglutinacao));
        // Rows start with 2; CriarPlanoEspec includes just the rows that hold 1 by the time it
        // runs.
        ds.FieldByName("Operacao").SetValue(Variant(2));
        ds.Post();
    }
    ds.EnableControls();
}

void TVornImportacaoECDParcial::MontarArvore() {
    auto& ds = *FClientDataSet;
    // Read without an index, so the tree receives the accounts in file order and the later writes
    // to Ordem do not move rows during the walk.
    ds.SetIndexFieldNames("");
    std::vector<ArvoreContasECD::Conta> contas;
    contas.reserve(static_cast<std::size_t>(ds.RecordCount()));
    for (ds.First(); !ds.Eof(); ds.Next())
        contas.push_back({ds.FieldByName("Cod_Cta").AsString(), ds.FieldByName("Cod_Cta_Sup").AsString(),
                          ds.GetBookmark()});
    FArvore = std::make_unique<ArvoreContasECD>(contas);
    int ordem = 0;
    // Numbers from 0 in tree order: 1, 1.1, 2 get 0, 1, 2. Rows that the tree leaves out get no
    // number here.
    for (const auto& linha : FArvore->LinhasEmOrdem()) {
        ds.GotoBookmark(linha);
        ds.Edit();
        ds.FieldByName("Ordem").SetValue(Variant(ordem++));
        ds.Post();
    }
    ds.SetIndexFieldNames("Ordem");
    ds.First();
}

void TVornImportacaoECDParcial::DepoisImportar() {
    fw::AtualizarDM("TVornDMPlanoEspec");
    fw::AtualizarDM("TVornDCPlanoEspec");
}

void TVornImportacaoECDParcial::SalvarDadosTemporarios() {
    auto& c = Controle();
    auto& con = fw::SessaoAtual().GetConexao();
    fw::TnUtilRequestTemp temporarios(con);
    fw::Transacao transacao(con);
    // A wizard that already holds an id overwrites its saved data, so going through the step again
    // does not leave a second copy behind.
    if (c.TemParametro("idrequest")) {
        const auto id = fw::Trim(c.GetParametro("idrequest"));
        temporarios.UpdateTempData(std::stoll(id), *FClientDataSet);
        transacao.Confirmar();
        return;
    }
    const auto id = temporarios.SaveTempData(*FClientDataSet);
    transacao.Confirmar();
    // Set after the commit, so the wizard does not keep an id whose data was rolled back.
    c.SetParametro("idrequest", std::to_string(id));
}

// ---- Company chart from the file ----

void TVornImportacaoECDParcialPlanoEspec::DepoisImportar() {
    TVornImportacaoECDParcial::DepoisImportar();
    // The tree comes before the chart because CriarPlanoEspec takes its root and relies on the row
    // order. Saving comes last so that the stored rows include the account numbers just assigned.
    MontarArvore();
    CriarPlanoEspec();
    SalvarDadosTemporarios();
}

// Classified and numbered in memory first; the old chart's deletion, the new configuration and the new
// chart then go in one transaction, so a failure leaves the company's chart as it was.
void TVornImportacaoECDParcialPlanoEspec::CriarPlanoEspec() {
    auto& c = Controle();
    auto& sessao = fw::SessaoAtual();
    auto& con = sessao.GetConexao();
    const int empresa = Empresa();
    // A company with movement keeps its chart: the wizard is told through a parameter and the
    // method ends without an error, so the caller still saves the temporary data.
    if (TnImpECDFuncoes::PossuiMovimentacao(con, empresa)) {
        c.SetParametro("PossuiMovimentacaoPlanoEspec", "Sim");
        return;
    }
    const auto mascara = ImportacaoECDFactory()
                             ->GerarMascara()
                             ->ArquivoECD(FConfigImpECD->Arquivo)
                             .RegistroParaMascara(c.GetParametro("pDefinirMascara"))
                             .Gerar();
    std::array<std::string, 9> mascaras;
    // Positions 0 and 1 take the mask for assets and liabilities; the other seven take the mask
    // for the remaining groups.
    for (std::size_t g = 0; g < 9; ++g)
        mascaras[g] = g < 2 ? mascara.MascaraAtivoPassivo : mascara.MascaraDemaisGrupos;
    ImportacaoECDFactory()
        ->GerarArvoreClassificacao()
        ->WizardControl(c)
        .DataSet(*FClientDataSet)
        .Arvore(FArvore->Raiz())
        .Grupos(mascaras, {1, -1, 1, -1, 1, -1, 1, -1, 1})
        .Gerar();
    // Asked before the transaction opens, so the database is not held while the user decides.
    ConfirmarExclusaoPlanoImportacaoECD(con, empresa, "pelo plano do arquivo");
    if (FProgresso) FProgresso->MostrarTexto("Inserindo Plano de Contas, aguarde...");

    auto& ds = *FClientDataSet;
    fw::Transacao transacao(con);
    if (TnImpECDFuncoes::PossuiPlanoContas(con, empresa) ||
        TnImpECDFuncoes::PossuiConfiguracaoPlanoEspec(con, empresa))
        TnImpECDFuncoes::DeletarPlanoEspec(sessao, empresa);
    ImportacaoECDFactory()->ConfigPlanoEspec()->WizardControl(c).Gravar();
    // Read after the deletion, inside the same transaction, so the removed accounts no longer
    // count.
    FProximaConta = TnImpECDFuncoes::PegarProximaConta(con, empresa);
    // Opened after the new configuration: the register checks the accounts against its masks.
    fw::ContasNovasPlanoEspec plano(sessao, empresa);
    std::vector<std::pair<fw::Bookmark, double>> numeradas;
    // Follows the Ordem index, so a superior is numbered before its subordinates. If the next
    // account is 10, the first three rows with Operacao 1 become 10, 11 and 12, and skipped rows
    // use up no number.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (ds.FieldByName("Operacao").IsNull() || ds.FieldByName("Operacao").AsInteger() != 1) continue;
        const auto descricao = ds.FieldByName("Cta").AsString();
        const TRecDadosPlanoEspec conta{.CodigoEmpresa = empresa,
                                        .ContaCtb = FProximaConta,
                                        .TipoConta = fw::InteiroOuZero(ds.FieldByName("Ind_Cta").AsString()),
                                        .Classificacao = ds.FieldByName("Classificacao").AsString(),
                                        .Descricao = descricao,
                                        .NaturezaConta = ds.FieldByName("NaturezaConta").AsInteger(),
                                        .ApelidoConta = TnImpECDFuncoes::GetApelidoConta(descricao)};
        plano.Incluir(fmt::format("Conta {} do arquivo", ds.FieldByName("Cod_Cta").AsString()),
                      TnImpECDFuncoes::CamposPlanoEspec(conta));
        // The numbers wait here and reach the dataset after the commit; a failed insert therefore
        // leaves no row showing an account that does not exist.
        numeradas.emplace_back(ds.GetBookmark(), FProximaConta);
        FProximaConta += 1;
    }
    transacao.Confirmar();
    for (const auto& [linha, conta] : numeradas) {
        ds.GotoBookmark(linha);
        ds.Edit();
        ds.FieldByName("ContaCtb").SetValue(Variant(conta));
        ds.Post();
    }
    ds.First();
    c.SetParametro("GravouPlanoEspec", "Sim");
}

// ---- Standard chart ----

void TVornImportacaoECDParcialPlanoPadrao::DepoisImportar() {
    TVornImportacaoECDParcial::DepoisImportar();
    MontarArvore();
    AdotarPlanoPadrao();
    SalvarDadosTemporarios();
}

void TVornImportacaoECDParcialPlanoPadrao::AdotarPlanoPadrao() {
    auto& sessao = fw::SessaoAtual();
    auto& con = sessao.GetConexao();
    const int empresa = Empresa();
    const int padrao = ParametroInteiroImportacaoECD(Controle(), "pCodigoPadrao");
    // The company already uses this standard chart: nothing is deleted or asked, and the accounts
    // are brought in just when it has none.
    if (TnImpECDFuncoes::CodigoPadraoConfigurado(con, empresa, padrao)) {
        if (!TnImpECDFuncoes::PossuiPlanoContas(con, empresa))
            TnImpECDFuncoes::AtualizarEmpresaPlano(sessao, padrao, empresa);
        return;
    }
    // With movement the chart cannot be exchanged, so both paths throw. An empty configured code
    // means the company has its own chart; otherwise the message names the standard one in use.
    if (TnImpECDFuncoes::PossuiMovimentacao(con, empresa)) {
        const auto configurado = TnImpECDFuncoes::GetCodigoPadraoEmpresa(con, empresa);
        if (configurado.empty())
            throw fw::ENError(
                "Não é possível importar com Código Padrão pois a Empresa utiliza Plano Específico. "
                "Favor verifique.");
        throw fw::ENError(
            fmt::format("O Código Padrão Informado, difere do plano já utilizado na empresa. Código "
                        "padrão {}. Favor verifique.",
                        configurado));
    }
    ConfirmarExclusaoPlanoImportacaoECD(con, empresa, fmt::format("pelo plano padrão {}", padrao));
    if (FProgresso) FProgresso->MostrarTexto("Deletando Plano de Contas, aguarde...");
    // Deleting the old chart, recording the standard code and bringing in its accounts succeed or
    // fail together.
    fw::Transacao transacao(con);
    if (TnImpECDFuncoes::PossuiPlanoContas(con, empresa) ||
        TnImpECDFuncoes::PossuiConfiguracaoPlanoEspec(con, empresa))
        TnImpECDFuncoes::DeletarPlanoEspec(sessao, empresa);
    con.ExecuteDirect(TVornImportacaoECDSql::GetSqlUpdateCodigoPadrao(), {Variant(padrao), Variant(empresa)});
    TnImpECDFuncoes::AtualizarEmpresaPlano(sessao, padrao, empresa);
    transacao.Confirmar();
}

// ---- Complete ----

void TVornImportacaoECDCompleta::AntesImportar() {
    TVornImportacaoECDBase::AntesImportar();
    // Turns off the chart-only reading and its callbacks, so the registers are not diverted into
    // memory as in the partial import.
    FConfigImpECD->SomenteRegistroI050 = false;
    FConfigImpECD->OnCarregarI050 = nullptr;
    FConfigImpECD->OnCarregarI052 = nullptr;
}

void TVornImportacaoECDCompleta::Importar() {
    TGravadorECD::ImportarArquivo(fw::SessaoAtual(), *FConfigImpECD);
}

} // namespace vorn::ecd
