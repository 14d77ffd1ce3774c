/*
 * Reads integration files line by line, stages their entries in the posting engine and posts them
 * company by company. ValidarDado fixes the source, format and lot choice; ExecutarProcesso loads
 * the shared caches and takes each file in turn. For each company IniciarLote opens a batch,
 * ProcessarLinha checks and stages its lines, and ConcluirLote posts all of them or none. The
 * engine's data sets are shared by the batches, so one batch must be concluded before the next is
 * started.
 */
#include "core/integrations/VornDPIntegracaoFPA_U.h"

#include "core/integrations/LeitorIntegracaoFPA.h"
#include "core/integrations/LoteIntegracao.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/accounting/TnDMContaCtbPessoa.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Formato.h"
#include "framework/base/Hash.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnUtilConfiguracaoJobs.h"

#include <fmt/format.h>

#include <set>

namespace vorn {
namespace {

using fw::Variant;
using integracao::LerLinhaIntegracao;

// The aliases are the keys the code below uses to read the values, and the numbers in the value
// lists are compared there: pCriarLote 1 creates a lot and 2 uses an existing one. pNomePasta is
// declared hidden here and is shown by the job variant.
fw::DeclaracaoProcesso DeclaracaoDPIntegracaoFPA() {
    return {
        .caption = "Integração para Contabilidade\\Folha de Pagamento\\Outros Arquivos",
        .itens = {{.alias = "pArquivo",
                   .caption = "Arquivo para Integração",
                   .hint = "Informe o caminho + nome arquivo para a integração dos lançamentos",
                   .dicionario = "DICARQUIVOABRIR",
                   .filtroArquivo =
                       "Arquivo de integração(*.fpa)|*.fpa|Arquivo de integração(*.ctb)|*.ctb|Todos|*.*"},
                  {.alias = "pNomePasta", .caption = "Pasta", .dicionario = "DICDIRETORIO", .visivel = false},
                  {.alias = "pFormatoArquivo",
                   .caption = "Formato do Arquivo",
                   .hint = "Informe o formato do arquivo para a integração conforme geração ",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "1",
                   .requerido = true,
                   .listaValores = "Empresa Individual (Com Filial)=1;Empresa Individual (Sem Filial)=3;"
                                   "Múltiplas Empresas=2"},
                  {.alias = "pCodigoEmpresa",
                   .hint = "Informe a empresa deste arquivo individual",
                   .dicionario = "CODIGOEMPRESA"},
                  {.alias = "pCodigoEstab",
                   .hint = "Informe a filial deste arquivo individual",
                   .dicionario = "CODIGOESTAB"},
                  {.alias = "pCodigoOrigLctoCtb", .dicionario = "CODIGOORIGLCTOCTB", .requerido = true},
                  {.alias = "pConciliarLcto",
                   .caption = "Conciliar Lançamentos",
                   .hint = "Informe SIM para inserir os lançamentos como conciliados",
                   .dicionario = "DICSIMNAO",
                   .padrao = "0",
                   .requerido = true},
                  {.alias = "pManterHistCtb",
                   .caption = "Manter Códigos dos Históricos",
                   .hint = "Informe SIM para manter os códigos dos históricos do arquivo. Caso contrário, os "
                           "históricos "
                           "serão montados como complemento, usando o histórico Zero",
                   .dicionario = "DICSIMNAO",
                   .padrao = "1",
                   .requerido = true},
                  {.alias = "pCriarLote",
                   .caption = "Lote para Lançamentos",
                   .hint = "Selecione a opção para lotes contábeis",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "0",
                   .listaValores =
                       "Nenhum=0;Criar um novo lote automaticamente=1;Informar um lote existente=2"},
                  {.alias = "pDescrLote",
                   .caption = "Descrição Novo Lote",
                   .hint = "Informe a descrição do lote a ser criado",
                   .tipo = fw::TipoItemParam::Texto},
                  {.alias = "pCodigoLote",
                   .caption = "Código Lote",
                   .hint = "Informe o código do lote cadastrado na empresa",
                   .dicionario = "DICINTEIRO5"}},
        .menus = {{.categoria = "40 Utilitários\\140 Integração",
                   .caption = "Contabilidade\\Folha de Pagamento\\Outros Arquivos",
                   .ordem = 10}},
    };
}

constexpr const char* kMsgCanceladaIntegracaoFPA = "Operação Cancelada!";

std::string ContaTextoIntegracaoFPA(std::int64_t conta) {
    return std::to_string(conta);
}

} // namespace

// One company's batch: its caches, its staged rows' bookkeeping and its message node.
struct TVornDPIntegracaoFPA::TLoteEmpresaFPA {
    int empresa = 0;
    // The registration as written in the file's first column, filled only for files with several
    // companies. A different value on a later line ends the batch.
    std::string inscricao;
    int no = fw::TnControleMensagem::Raiz;
    // Set for a block whose company was not found: its lines are skipped without further messages
    // until the registration changes.
    bool ignorado = false;
    // This flag and the next stay false when the company has no CFGEMPRESACTB row.
    bool usaLote = false;
    bool usaGer = false;
    // Both ends belong to the financial year. A null start refuses every entry.
    fw::Data inicioExerc, fimExerc;
    std::set<int> estabs;
    // Account -> TIPOCONTA.
    std::map<std::int64_t, int> contas;
    // Number of the last staged entry, counted from 1 within the batch. It links split lines to
    // their entry and is also the count of entries reported at the end.
    std::int64_t chave = 0;
    // Counts warnings as well as errors; anything above zero cancels the whole batch.
    int erros = 0;
    // The last entry line staged, for the split lines after it.
    bool temLcto = false;
    // Zero on a side means that the entry has no account there.
    std::int64_t contaDebAtual = 0, contaCredAtual = 0;
    fw::Data dataAtual;
    // Debit total first, credit total second, for each day. ConcluirLote requires them to be
    // equal.
    std::map<fw::Data, std::pair<fw::Decimal, fw::Decimal>> totaisDia;
    // -1 means no lot. The value and dates below are gathered only when there is one.
    std::int64_t codigoLote = -1;
    fw::Decimal valorLote;
    fw::Data inicioLote, fimLote;
};

TVornDPIntegracaoFPA::TVornDPIntegracaoFPA(fw::Sessao& sessao) : TVornDPIntegracaoFPA(sessao, Declaracao()) {}

TVornDPIntegracaoFPA::TVornDPIntegracaoFPA(fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(sessao, declaracao) {}

TVornDPIntegracaoFPA::~TVornDPIntegracaoFPA() = default;

const fw::DeclaracaoProcesso& TVornDPIntegracaoFPA::Declaracao() {
    // Built on first use: the job-executor variant copies it while the library's statics start.
    static const fw::DeclaracaoProcesso declaracao = DeclaracaoDPIntegracaoFPA();
    return declaracao;
}

// In a job the folder takes the place of the file, in line with ImportaPasta, which picks the
// folder when no file is named.
void TVornDPIntegracaoFPA::ConfigurarParamsBrevo(std::vector<fw::ConfigParamJob>& configuracoes) {
    for (auto& c : configuracoes) {
        if (c.alias == "pArquivo") {
            c.requerido = false;
            c.exibido = false;
        } else if (c.alias == "pNomePasta") {
            c.requerido = true;
            c.exibido = true;
        }
    }
}

bool TVornDPIntegracaoFPA::ImportaPasta() {
    // A batch run that names a file (the command line) reads that file.
    return fw::EhExecutorJobs() && fw::Trim(Param("pArquivo").GetAsString()).empty();
}

void TVornDPIntegracaoFPA::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Everything ValidarDado derives is reset first, so a lot code or folder from an earlier
    // validation cannot leak into this one.
    codigoLote_ = -1;
    criarLote_ = fw::InteiroOuZero(fw::Trim(Param("pCriarLote").GetAsString()));
    if (criarLote_ == 2) {
        codigoLote_ = fw::InteiroOuZero(fw::Trim(Param("pCodigoLote").GetAsString()));
        // Zero stands for a missing code here, since -1 already means that no lot is wanted.
        if (codigoLote_ == 0) throw fw::EnParam("pCodigoLote", "Código do lote inválido!");
    }
    pasta_.clear();
    if (ImportaPasta()) {
        const auto texto = fw::Trim(Param("pNomePasta").GetAsString());
        // Only inside the jobs folder of the server: a job names a folder, never a path of its own choosing.
        try {
            // A blank folder becomes ".", the jobs folder itself. A path that leaves the folder
            // raises an ENError, which is turned into an error on the parameter so that the user
            // sees which field to correct.
            pasta_ =
                fw::CaminhoDentroDe(fw::TnUtilConfiguracaoJobs::GetServidor(), texto.empty() ? "." : texto);
        } catch (const fw::ENError&) {
            throw fw::EnParam("pNomePasta", "A pasta deve estar dentro da pasta de jobs do servidor.");
        }
        if (!std::filesystem::is_directory(pasta_))
            throw fw::EnParam("pNomePasta", "Não foi possível encontrar esta pasta: \"" + texto + "\"");
    } else {
        const auto texto = fw::Trim(Param("pArquivo").GetAsString());
        if (texto.empty()) throw fw::EnParam("pArquivo", "Não foi possível encontrar este arquivo!");
        std::filesystem::path arquivo;
        try {
            arquivo = fw::CaminhoDentroDe(fw::PegarPastaDados(), texto);
        } catch (const fw::ENError&) {
            throw fw::EnParam("pArquivo",
                              "O caminho informado deve estar dentro da pasta de dados da instalação.");
        }
        // When ArquivoEnviadoAindaSemCaminho answers true, the file is not looked for at this
        // point; otherwise it must exist as a regular file.
        if (!integracao::ArquivoEnviadoAindaSemCaminho(GetSessao()) &&
            !std::filesystem::is_regular_file(arquivo))
            throw fw::EnParam("pArquivo", "Não foi possível encontrar este arquivo!");
    }
    // Cleared because the format with several companies sets neither of them: there the company
    // comes from each line.
    empresaParam_ = 0;
    estabParam_ = 0;
    formato_ = fw::InteiroOuZero(fw::Trim(Param("pFormatoArquivo").GetAsString()));
    // Any value other than the two tested is treated as the single-company format with
    // establishments.
    if (formato_ != integracao::kFormatoMultiplasEmpresas && formato_ != integracao::kFormatoSemFilial)
        formato_ = integracao::kFormatoComFilial;
    if (formato_ != integracao::kFormatoMultiplasEmpresas) {
        empresaParam_ = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
        if (empresaParam_ == 0)
            throw fw::EnParam("pCodigoEmpresa",
                              "Código empresa inválido! Informe uma empresa para este formato de arquivo.");
    }
    // In this format the establishment comes from the parameter and is handed to
    // PrepararLinhaIntegracao with each line, so it cannot be left out.
    if (formato_ == integracao::kFormatoSemFilial) {
        estabParam_ = fw::InteiroOuZero(fw::Trim(Param("pCodigoEstab").GetAsString()));
        if (estabParam_ == 0)
            throw fw::EnParam("pCodigoEstab",
                              "Código filial inválido! Informe uma filial para este formato de arquivo.");
    }
}

std::vector<std::filesystem::path> TVornDPIntegracaoFPA::ListarArquivos() {
    // The path is built again because ValidarDado checks the file but keeps only the folder in a
    // member.
    if (!ImportaPasta())
        return {fw::CaminhoDentroDe(fw::PegarPastaDados(), fw::Trim(Param("pArquivo").GetAsString()))};
    // An empty folder is no failure: the user gets a warning and the caller's loop has nothing to
    // do.
    auto arquivos = fw::ListarArquivos(pasta_, "");
    if (arquivos.empty())
        Msg(fw::TipoMensagem::Aviso,
            "A pasta informada não possui arquivos para importação. Por gentileza verificar "
            "o caminho da pasta informado: " +
                fw::CaminhoParaUsuario(pasta_));
    return arquivos;
}

void TVornDPIntegracaoFPA::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // These caches live for one run and are shared by its files and companies, so registers
    // changed between runs are read afresh.
    pessoaConta_.clear();
    historicos_.clear();
    origem_ = fw::Trim(Param("pCodigoOrigLctoCtb").GetAsString());
    manterHist_ = Param("pManterHistCtb").GetAsString() == "1";
    auto& con = GetSessao().GetConexao();
    // All histories are loaded once, code to text, because each entry line looks one up.
    const auto hist =
        fw::ExecutarSQL(con, "SELECT HIS.CODIGOHISTCTB, HIS.DESCRHISTCTB FROM HISTORICOCTB HIS");
    for (std::size_t i = 0; i < hist->RecordCount(); ++i)
        historicos_[hist->Valor(i, 0).AsInt()] = hist->Valor(i, 1).AsString();
    // One engine serves the whole run. IniciarLote and ConcluirLote empty its data sets, so no
    // rows pass from one company to the next.
    motor_ = std::make_unique<TnDMContabilizaContabil>(GetSessao());
    motor_->SetMsgExibir(true);
    motor_->SetConciliarAuto(Param("pConciliarLcto").GetAsString() == "1");
    motor_->SetMsgTreeLista(&GetMsgTreeLista());
    for (const auto& arquivo : ListarArquivos()) {
        VerificarCancelamento();
        try {
            ImportarArquivo(arquivo);
        } catch (const fw::EnOperacaoCancelada&) {
            // Has to stand before the general handler: a cancellation ends the run, while any
            // other error is reported and the next file is tried.
            throw;
        } catch (const std::exception& e) {
            Msg(fw::TipoMensagem::Erro, fw::TextoErroParaUsuario(e));
            Msg(fw::TipoMensagem::Erro, "Verifique as empresas com problema!");
        }
    }
    motor_.reset();
}

void TVornDPIntegracaoFPA::ImportarArquivo(const std::filesystem::path& arquivo) {
    // Only a folder run can have several files, so only there does the file name introduce the
    // messages.
    if (ImportaPasta()) Msg(fw::TipoMensagem::Informacao2, "Arquivo " + arquivo.filename().string());
    // Must come before the import: besides checking, the call stores the hash and name and empties
    // the company set that RegistrarArquivoImportado uses.
    if (ArquivoJaImportado(arquivo)) return;
    if (formato_ == integracao::kFormatoMultiplasEmpresas)
        ImportarMultiplasEmpresas(arquivo);
    else
        ImportarEmpresaIndividual(arquivo);
}

// Opens a batch: empties the engine, loads the company's establishments, chart and settings, and
// creates the message node for its messages. With the lists in memory, ProcessarLinha can check a
// line without querying for each code.
std::unique_ptr<TVornDPIntegracaoFPA::TLoteEmpresaFPA> TVornDPIntegracaoFPA::IniciarLote(int empresa) {
    auto lote = std::make_unique<TLoteEmpresaFPA>();
    lote->empresa = empresa;
    auto& con = GetSessao().GetConexao();
    motor_->LimparCDS();
    const auto estabs = fw::ExecutarSQL(
        con, "SELECT EST.CODIGOESTAB FROM ESTAB EST WHERE EST.CODIGOEMPRESA = :pCodigoEmpresa",
        {Variant(empresa)});
    for (std::size_t i = 0; i < estabs->RecordCount(); ++i)
        lote->estabs.insert(estabs->Valor(i, 0).AsInt());
    const auto contas = fw::ExecutarSQL(
        con,
        "SELECT PLA.CONTACTB, PLA.TIPOCONTA FROM PLANOESPEC PLA WHERE PLA.CODIGOEMPRESA = :pCodigoEmpresa",
        {Variant(empresa)});
    for (std::size_t i = 0; i < contas->RecordCount(); ++i)
        lote->contas[contas->Valor(i, 0).AsInt64()] = contas->Valor(i, 1).AsInt();
    const auto nome = fw::ExecutarSQL(
        con, "SELECT EMP.NOMEEMPRESA FROM EMPRESA EMP WHERE EMP.CODIGOEMPRESA = :pCodigoEmpresa",
        {Variant(empresa)});
    const auto cfg =
        fw::ExecutarSQL(con,
                        "SELECT CFG.UTILLOTE, CFG.UTILCENTROCUSTO, CFG.DATAINICIALEXERC, CFG.DATAFINALEXERC "
                        "FROM CFGEMPRESACTB CFG WHERE CFG.CODIGOEMPRESA = :pCodigoEmpresa",
                        {Variant(empresa)});
    // Without a settings row the batch has neither lots nor managerial entries, and its financial
    // year stays null, so the first entry line that reaches the date check is refused.
    if (cfg->RecordCount() > 0) {
        lote->usaLote = cfg->Valor(0, 0).AsString() == "1";
        lote->usaGer = cfg->Valor(0, 1).AsString() == "1";
        if (!cfg->Valor(0, 2).IsNull()) lote->inicioExerc = cfg->Valor(0, 2).AsData();
        if (!cfg->Valor(0, 3).IsNull()) lote->fimExerc = cfg->Valor(0, 3).AsData();
    }
    const auto nomeEmpresa = nome->RecordCount() > 0 ? nome->Valor(0, 0).AsString() : std::string{};
    // The code is padded to four digits: company 7 is shown as "0007 - " followed by its name, or
    // by nothing if no name was found.
    lote->no = MsgTree(fw::TipoMensagem::Titulo, fmt::format("{:04d} - {}", empresa, nomeEmpresa));
    motor_->SetMsgItem(lote->no);
    // Comes last because it needs the usaLote setting read above.
    PrepararLoteCtb(*lote);
    return lote;
}

void TVornDPIntegracaoFPA::PrepararLoteCtb(TLoteEmpresaFPA& lote) {
    auto& con = GetSessao().GetConexao();
    // Holds -1, or the code given by the user when an existing lot was chosen.
    lote.codigoLote = codigoLote_;
    if (criarLote_ == 1) {
        // Only the number is obtained here. The lot row is written in ConcluirLote, so a cancelled
        // batch leaves no empty lot behind.
        lote.codigoLote = integracao::ProximoLoteIntegracao(GetSessao(), lote.empresa);
    } else if (criarLote_ == 2) {
        const auto existente =
            fw::ExecutarSQL(con,
                            "SELECT LOT.CODIGOORIGLCTOCTB FROM LOTECTB LOT WHERE LOT.CODIGOEMPRESA = "
                            ":pCodigoEmpresa AND LOT.CODIGOLOTECTB = :pCodigoLote",
                            {Variant(lote.empresa), Variant(codigoLote_)});
        if (existente->RecordCount() == 0)
            throw fw::EnParam("pCriarLote", "O lote informado não esta cadastrado!");
        // An existing lot accepts only entries of its own origin; the comparison is made with the
        // trimmed origin parameter.
        if (!fw::MesmoTexto(fw::Trim(existente->Valor(0, 0).AsString()), origem_))
            throw fw::EnParam(
                "pCriarLote",
                "Origem do lote inválida! A origem do lote e dos lançamentos devem ser idênticas.");
    }
    // Tested once the code is known, so it covers new and existing lots alike. Like the refusals
    // above, it throws and ends the import of the current file, not just this company.
    if (lote.codigoLote != -1 && !lote.usaLote)
        throw fw::EnParam("pCriarLote", "Esta empresa não está configurada para usar lotes!");
}

void TVornDPIntegracaoFPA::ErroLinha(TLoteEmpresaFPA& lote, std::size_t numero, const std::string& texto,
                                     bool aviso) {
    // A warning counts too: it looks milder in the tree but still stops the company from being
    // posted.
    ++lote.erros;
    MsgTree(aviso ? fw::TipoMensagem::Aviso : fw::TipoMensagem::Erro,
            fmt::format("Linha {}: {}", numero, texto), lote.no);
}

void TVornDPIntegracaoFPA::ImportarEmpresaIndividual(const std::filesystem::path& arquivo) {
    Progresso().Iniciar(0, "Integrando o movimento...");
    auto lote = IniciarLote(empresaParam_);
    // A line over the length limit arrives without a value. Line errors are collected while
    // reading goes on, so one run can show many of the file's problems.
    integracao::LerLinhasArquivoIntegracao(
        arquivo, [&](std::size_t numero, std::optional<std::string> linha) {
            Progresso().Avancar();
            if (numero % 1000 == 0) VerificarCancelamento();
            if (!linha)
                return ErroLinha(*lote, numero,
                                 "Linha longa demais: o arquivo não está no leiaute de integração.");
            if (integracao::EhLinhaEmBrancoIntegracao(*linha)) return;
            ProcessarLinha(*lote, numero, integracao::PrepararLinhaIntegracao(*linha, formato_, estabParam_));
        });
    // Not reached when the reading throws; the staged rows are then never posted.
    ConcluirLote(*lote);
}

// Splits the file into runs of consecutive lines with the same registration, each a batch of its
// own. The current batch is in one of three states: none yet, skipped because the company was not
// found, or open and taking lines.
void TVornDPIntegracaoFPA::ImportarMultiplasEmpresas(const std::filesystem::path& arquivo) {
    Progresso().Iniciar(0, "Integrando o movimento...");
    std::unique_ptr<TLoteEmpresaFPA> lote;
    integracao::LerLinhasArquivoIntegracao(
        arquivo, [&](std::size_t numero, std::optional<std::string> linha) {
            Progresso().Avancar();
            if (numero % 1000 == 0) VerificarCancelamento();
            if (linha && integracao::EhLinhaEmBrancoIntegracao(*linha)) return;
            // An unreadable line becomes empty text and cannot change the company; it is reported
            // below against the current batch.
            std::string texto = linha.value_or(std::string{});
            // A split line carries no registration and so belongs to the company of the lines
            // before it.
            if (linha && !integracao::EhLinhaRateioIntegracao(texto)) {
                // Takes the registration off the text, leaving the columns that ProcessarLinha
                // expects.
                const auto inscricao = integracao::CortarPrimeiraColunaIntegracao(texto);
                // Only neighbouring lines are grouped. Registrations A, A, B, A give three
                // batches, and the company of A is posted twice.
                if (!lote || lote->inscricao != inscricao) {
                    // The previous batch has to be posted now, because IniciarLote clears the
                    // engine's data sets and its staged entries would be lost.
                    if (lote) ConcluirLote(*lote);
                    lote.reset();
                    // A registration of 12 digits is accepted by its length alone; others must
                    // pass ValidarInscrFederal.
                    const bool valida = fw::ValidarInscrFederal(inscricao) ||
                                        fw::LimparStrToInscricaoFederal(inscricao).size() == 12;
                    const int empresa = valida ? PegarEmpresaPorInscricao(inscricao) : 0;
                    if (empresa == 0) {
                        // Only this block is left out: the companies after it still run.
                        lote = std::make_unique<TLoteEmpresaFPA>();
                        lote->ignorado = true;
                        // Keeping the registration makes the following lines of this block match,
                        // so the company is reported once and not on each line.
                        lote->inscricao = inscricao;
                        const int no =
                            MsgTree(fw::TipoMensagem::Erro,
                                    valida ? fmt::format("Empresa {} não encontrada!", inscricao)
                                           : fmt::format("A inscrição federal {} é inválida. Verifique o "
                                                         "Arquivo Importado se esta de acordo com as "
                                                         "instrução de Ajuda (F1)",
                                                         inscricao));
                        GetMsgTreeLista().MarcarFalha(no);
                        return;
                    }
                    lote = IniciarLote(empresa);
                    // IniciarLote does not set it; without this assignment each line would look
                    // like a new company and start another batch.
                    lote->inscricao = inscricao;
                }
            }
            if (!lote) {
                // A split line or an unreadable line before any company.
                MsgTree(fw::TipoMensagem::Erro, fmt::format("Linha {}: linha sem empresa: {}", numero,
                                                            integracao::kMsgColunasIntegracao));
                return;
            }
            // Comes before the length check, so overlong lines in a skipped block stay silent too.
            if (lote->ignorado) return;
            if (!linha)
                return ErroLinha(*lote, numero,
                                 "Linha longa demais: o arquivo não está no leiaute de integração.");
            ProcessarLinha(*lote, numero, texto);
        });
    // The last batch has no change of registration after it to conclude it. A file without any
    // company leaves none.
    if (lote) ConcluirLote(*lote);
}

// Finds the client ("C") or supplier ("F") account of a registration: first in the cache, then
// through the registered persons, creating the account when its number is reserved but not in the
// chart. It returns a non-zero account or throws.
std::int64_t TVornDPIntegracaoFPA::ContaDaPessoa(TLoteEmpresaFPA& lote, const std::string& inscricao,
                                                 const std::string& letra) {
    const auto digitos = fw::LimparStrToInscricaoFederal(inscricao);
    // Company and letter are part of the key because the same registration can have a different
    // account in each company, and one as client and another as supplier.
    const auto chave = std::tuple{lote.empresa, digitos, letra};
    if (const auto achou = pessoaConta_.find(chave);
        achou != pessoaConta_.end() && lote.contas.count(achou->second))
        return achou->second;
    auto& con = GetSessao().GetConexao();
    // Matches the registration as written in the file, as bare digits or formatted. Several
    // persons may match; they are tried by ascending code and the first with an account wins.
    const auto pessoas =
        fw::ExecutarSQL(con,
                        "SELECT P.CODIGOPESSOA FROM PESSOA P WHERE P.INSCRFEDERAL IN (:pBruta, :pDigitos, "
                        ":pFormatada) ORDER BY P.CODIGOPESSOA",
                        {Variant(inscricao), Variant(digitos), Variant(fw::FormatarInscrFederal(digitos))});
    for (std::size_t i = 0; i < pessoas->RecordCount(); ++i) {
        const int pessoa = pessoas->Valor(i, 0).AsInt();
        auto conta = fw::PegarReservaContaPessoa(con, lote.empresa, pessoa, letra);
        // Zero means that this person has no account and the next one is tried. A number outside
        // the chart is still to be created.
        if (conta != 0 && !lote.contas.count(conta)) {
            try {
                // Commits on its own, before the batch's transaction is opened, so the account
                // remains even if the batch is cancelled later.
                fw::Transacao transacao(con);
                conta = fw::GerarNovaContaCtbParaPessoa(con, lote.empresa, pessoa, letra);
                transacao.Confirmar();
            } catch (const std::exception& e) {
                // Wrapped as an ENError because ProcessarLinha turns that type into a line error;
                // the message also gains the registration.
                throw fw::ENError("Não foi possível criar a conta contábil da inscrição " + inscricao + ": " +
                                  fw::TextoErroParaUsuario(e));
            }
            // The chart in memory must learn of the account, or the check in ProcessarLinha would
            // refuse it. Type 2 passes there, since only type 1 is rejected.
            lote.contas[conta] = 2;
        }
        if (conta != 0) {
            pessoaConta_[chave] = conta;
            return conta;
        }
    }
    throw fw::ENError("Nenhuma conta contábil de " + std::string(letra == "C" ? "cliente" : "fornecedor") +
                      " para a inscrição federal " + inscricao);
}

std::int64_t TVornDPIntegracaoFPA::PegarContaCtb(TLoteEmpresaFPA& lote, const std::string& coluna,
                                                 const char* lado) {
    // The column holds either an account number or a registration behind a capital C or F. "F"
    // followed by 14 digits looks up a supplier's account, while "1051" is taken as account 1051
    // itself.
    if (!coluna.empty() && (coluna.front() == 'C' || coluna.front() == 'F')) {
        const auto inscricao = integracao::LimparCelulaIntegracao(coluna.substr(1));
        const auto digitos = fw::LimparStrToInscricaoFederal(inscricao);
        // CPF 11 digits, CEI 12, CNPJ 14.
        if (digitos.size() != 11 && digitos.size() != 12 && digitos.size() != 14)
            throw fw::ENError(fmt::format("Conta contábil de {}: inscrição federal de tipo desconhecido: {}",
                                          lado, inscricao));
        return ContaDaPessoa(lote, inscricao, coluna.substr(0, 1));
    }
    const auto texto = integracao::LimparCelulaIntegracao(coluna);
    // An empty column is valid and gives 0, the mark for a side without an account; the caller
    // decides whether the other side is enough.
    if (texto.empty()) return 0;
    const auto numero = integracao::LerValorIntegracao(texto);
    if (!numero) throw fw::ENError(fmt::format("Conta contábil de {} inválida: \"{}\"", lado, coluna));
    return numero->ToInt64();
}

// Checks one line and stages it in the engine; nothing is posted here. A bad line is counted
// through ErroLinha and reading goes on, but a date outside the financial year throws and ends the
// file.
void TVornDPIntegracaoFPA::ProcessarLinha(TLoteEmpresaFPA& lote, std::size_t numero,
                                          const std::string& linha) {
    // Tested before parsing, because parts of the text end up in messages and in the history
    // complement.
    if (!fw::EhTextoValidoUTF8(linha))
        return ErroLinha(lote, numero, "Texto inválido: o arquivo não está em UTF-8.");
    const auto lida = LerLinhaIntegracao(linha);
    if (const auto* erro = std::get_if<integracao::ErroIntegracao>(&lida)) {
        // A line that could not be read may have been an entry, so split lines after it must not
        // attach to the entry before it.
        lote.temLcto = false;
        return ErroLinha(lote, numero, erro->texto, erro->aviso);
    }
    if (const auto* rateio = std::get_if<integracao::RateioIntegracao>(&lida)) {
        if (!lote.usaGer)
            return ErroLinha(lote, numero,
                             "Esta empresa não está configurada para usar lançamentos gerenciais!");
        // A share after a refused entry, or before any, has no entry to go with.
        if (!lote.temLcto)
            return ErroLinha(lote, numero, "Lançamento gerencial sem lançamento contábil antes dele.");
        // Nature 1 takes the debit account, any other the credit account. After an entry with
        // debit 101 and no credit, a split of nature 1 goes to 101 and one of the other nature is
        // refused.
        const auto conta = rateio->natureza == 1 ? lote.contaDebAtual : lote.contaCredAtual;
        if (conta == 0)
            return ErroLinha(lote, numero,
                             "O lançamento contábil não tem conta do lado do lançamento gerencial.");
        auto& ger = motor_->cdsLctoGer();
        ger.Append();
        ger.FieldByName("CodigoEmpresa").SetValue(Variant(lote.empresa));
        // The counter moves only when an entry is staged, so it still holds the number of the
        // entry this split belongs to.
        ger.FieldByName("ChaveLctoCtb").SetValue(Variant(lote.chave));
        ger.FieldByName("CodigoCentroCusto").SetValue(Variant(rateio->centroCusto.ToInt64()));
        ger.FieldByName("NaturLctoCtb").SetValue(Variant(rateio->natureza));
        ger.FieldByName("ContaCtb").SetValue(Variant(conta));
        ger.FieldByName("DataLctoCtb").SetValue(Variant(lote.dataAtual));
        ger.FieldByName("ValorLctoGer").SetValue(Variant(rateio->valor));
        ger.Post();
        return;
    }
    // Cleared until this entry has passed every check; a return on the way down leaves its split
    // lines without an entry to join.
    lote.temLcto = false;
    const auto& l = std::get<integracao::LctoIntegracao>(lida);
    if (!lote.estabs.count(l.codigoEstab))
        return ErroLinha(lote, numero, "Código para filial inválido! Filial não cadastrada: " + l.estab);
    // Throws instead of counting a line error, so this batch is not posted and the rest of the
    // file is not read. Companies concluded earlier in the same file stay posted. The null test
    // also catches a company without a configured financial year.
    if (l.data < lote.inicioExerc || l.data > lote.fimExerc || lote.inicioExerc.IsNull())
        throw fw::EnParam("pCodigoEmpresa",
                          fmt::format("A data do lançamento encontra-se fora do exercício social de {} "
                                      "a {} da empresa!",
                                      lote.inicioExerc.ToString(), lote.fimExerc.ToString()));
    // Index 0 is debit and 1 is credit in all three arrays, so one loop applies the same checks to
    // both sides.
    std::int64_t contas[2] = {};
    const char* lados[2] = {"débito", "crédito"};
    const std::string* colunas[2] = {&l.contaDeb, &l.contaCred};
    for (int i = 0; i < 2; ++i) {
        try {
            contas[i] = PegarContaCtb(lote, *colunas[i], lados[i]);
        } catch (const fw::ENError& e) {
            return ErroLinha(lote, numero, e.what());
        }
        // A side without an account has nothing to look up in the chart; the case of both sides
        // missing is refused after the loop.
        if (contas[i] == 0) continue;
        const auto achou = lote.contas.find(contas[i]);
        if (achou == lote.contas.end())
            return ErroLinha(
                lote, numero,
                fmt::format("Código para conta contábil de {} inválido! Conta não cadastrada: {}", lados[i],
                            ContaTextoIntegracaoFPA(contas[i])));
        // Type 1 cannot receive entries; the message asks for an analytical account.
        if (achou->second == 1)
            return ErroLinha(
                lote, numero,
                fmt::format("Conta contábil de {} inválida! A conta deve ser do tipo analítica: {}", lados[i],
                            ContaTextoIntegracaoFPA(contas[i])));
    }
    if (contas[0] == 0 && contas[1] == 0)
        return ErroLinha(lote, numero, "Lançamento sem conta de débito e sem conta de crédito.");
    const auto hist = historicos_.find(l.codigoHist);
    // The code must exist even when history codes are not kept, because its text is then needed
    // for the complement.
    if (hist == historicos_.end())
        return ErroLinha(lote, numero,
                         "Código para histórico inválido! Histórico não cadastrado: " +
                             std::to_string(l.codigoHist));
    auto complemento = l.complemento;
    int codigoHist = l.codigoHist;
    // The history's text is merged into the complement and the entry gets code 0. An entry with
    // history 12 thus keeps the wording of 12 but no longer refers to it.
    if (!manterHist_) {
        complemento = fw::MontarHist(hist->second, complemento);
        codigoHist = 0;
    }
    auto& ds = motor_->cdsLctoCtb();
    ds.Append();
    ds.FieldByName("CodigoEmpresa").SetValue(Variant(lote.empresa));
    // Incremented before use, so the first entry is number 1 and a count of 0 at the end means
    // that nothing was staged.
    ds.FieldByName("ChaveLctoCtb").SetValue(Variant(++lote.chave));
    ds.FieldByName("CodigoEstab").SetValue(Variant(l.codigoEstab));
    // The internal mark -1 is stored as 0 for entries without a lot.
    ds.FieldByName("CodigoLoteCtb")
        .SetValue(Variant(lote.codigoLote == -1 ? std::int64_t{0} : lote.codigoLote));
    ds.FieldByName("DataLctoCtb").SetValue(Variant(l.data));
    ds.FieldByName("CodigoOrigLctoCtb").SetValue(Variant(origem_));
    ds.FieldByName("ContaCtbDeb").SetValue(Variant(contas[0]));
    ds.FieldByName("ContaCtbCred").SetValue(Variant(contas[1]));
    ds.FieldByName("CodigoHistCtb").SetValue(Variant(codigoHist));
    if (!complemento.empty()) ds.FieldByName("ComplHist").SetValue(Variant(complemento));
    ds.FieldByName("ValorLctoCtb").SetValue(Variant(l.valor));
    ds.Post();
    // Each side is added only if it has an account. Entries of 100 with debit only and 60 with
    // credit only on one day give totals of 100 and 60, a difference of 40 that stops the batch.
    auto& dia = lote.totaisDia[l.data];
    if (contas[0] != 0) dia.first = dia.first + l.valor;
    if (contas[1] != 0) dia.second = dia.second + l.valor;
    // Set once the entry is staged, together with the accounts and date that the following split
    // lines copy.
    lote.temLcto = true;
    lote.contaDebAtual = contas[0];
    lote.contaCredAtual = contas[1];
    lote.dataAtual = l.data;
    if (lote.codigoLote != -1) {
        // The lot's value grows by the entry's value once, whether it has one side or two; the
        // dates widen to the earliest and latest entry.
        lote.valorLote = lote.valorLote + l.valor;
        if (lote.inicioLote.IsNull() || l.data < lote.inicioLote) lote.inicioLote = l.data;
        if (lote.fimLote.IsNull() || l.data > lote.fimLote) lote.fimLote = l.data;
    }
}

// Compares debit and credit for each day and reports every day that differs, not only the first.
// There is no tolerance: a difference of 0.01 is enough to return true.
bool TVornDPIntegracaoFPA::VerificarDiferencaDia(TLoteEmpresaFPA& lote) {
    bool diferenca = false;
    for (const auto& [data, totais] : lote.totaisDia) {
        const auto dif = totais.first - totais.second;
        if (dif.IsZero()) continue;
        diferenca = true;
        MsgTree(fw::TipoMensagem::Erro,
                fmt::format("Existe uma diferença de {} D - {} C = {} nos valores do dia {} !",
                            fw::FormatFloat("#,##0.00", totais.first),
                            fw::FormatFloat("#,##0.00", totais.second), fw::FormatFloat("#,##0.00", dif),
                            data.ToString()),
                lote.no);
    }
    return diferenca;
}

// Ends a batch in one of three ways: a warning when it is empty, a cancellation when it has
// errors, or posting in a single transaction.
void TVornDPIntegracaoFPA::ConcluirLote(TLoteEmpresaFPA& lote) {
    if (lote.ignorado) return;
    // Days are compared only when no line was refused; missing lines would produce differences
    // that the file does not have.
    if (lote.erros == 0 && VerificarDiferencaDia(lote)) ++lote.erros;
    // An empty batch is not marked as failed and not recorded as imported, so by itself it does
    // not block the file from being read again.
    if (lote.erros == 0 && lote.chave == 0) {
        MsgTree(fw::TipoMensagem::Aviso, "Nenhum lançamento encontrado no arquivo para esta empresa.",
                lote.no);
        return;
    }
    // One bad line holds back the company's whole batch, so the user can correct the file and
    // import it again without duplicating part of it.
    if (lote.erros != 0) {
        MsgTree(fw::TipoMensagem::Erro, kMsgCanceladaIntegracaoFPA, lote.no);
        GetMsgTreeLista().MarcarFalha(lote.no);
        motor_->LimparCDS();
        return;
    }
    auto& con = GetSessao().GetConexao();
    try {
        const integracao::EscopoEmpresaIntegracao escopo(GetSessao(), lote.empresa);
        // The new lot, the entries and the import record share this transaction, so entries are
        // not kept without the record that refuses the file next time.
        fw::Transacao transacao(con);
        // Before the posting, because the staged entries already carry the new lot's code.
        if (criarLote_ == 1) GravarNovoLote(lote);
        motor_->SetMsgItem(lote.no);
        motor_->Contabilizar();
        RegistrarArquivoImportado(lote.empresa);
        transacao.Confirmar();
        // Noted after the commit only, so a company whose posting failed does not count as
        // recorded.
        empresasDoArquivo_.insert(lote.empresa);
    } catch (...) {
        // The failure is marked on the company's node and then passed on; ExecutarProcesso reports
        // it and goes on to the next file, leaving out the rest of this one.
        GetMsgTreeLista().MarcarFalha(lote.no);
        motor_->LimparCDS();
        throw;
    }
    MsgTree(fw::TipoMensagem::Sucesso, fmt::format("{} lançamento(s) integrado(s).", lote.chave), lote.no);
    motor_->LimparCDS();
}

// The same file is refused by its content, whatever its name: its entries were posted already.
bool TVornDPIntegracaoFPA::ArquivoJaImportado(const std::filesystem::path& arquivo) {
    // The hash, the name and the emptied company set describe the current file until the next one
    // is taken; RegistrarArquivoImportado relies on them.
    hashArquivo_ = fw::Sha1Arquivo(arquivo);
    empresasDoArquivo_.clear();
    nomeArquivo_ = fw::CortarUTF8(arquivo.filename().string(), 255);
    // A row of any company refuses the file for all of them. The rows are sorted by time, so the
    // message quotes the earliest import.
    const auto rs = fw::ExecutarSQL(GetSessao().GetConexao(),
                                    "SELECT CODIGOEMPRESA, NOMEARQUIVO, DATAHORAIMPORTACAO FROM "
                                    "ARQINTEGRACAOIMPORTADO WHERE HASHARQUIVO = :pHash ORDER BY "
                                    "DATAHORAIMPORTACAO, CODIGOEMPRESA",
                                    {Variant(hashArquivo_)});
    if (rs->RecordCount() == 0) return false;
    const auto quando = rs->Valor(0, 2).IsNull() ? std::string("data não registrada")
                                                 : rs->Valor(0, 2).AsDataHora().ToString();
    const auto no =
        MsgTree(fw::TipoMensagem::Erro,
                fmt::format("O arquivo {} já foi importado em {} (arquivo {}, empresa {}): nada foi "
                            "integrado.",
                            arquivo.filename().string(), quando,
                            rs->Valor(0, 1).IsNull() ? std::string() : rs->Valor(0, 1).AsString(),
                            rs->Valor(0, 0).AsInt()));
    GetMsgTreeLista().MarcarFalha(no);
    return true;
}

// In the company's transaction: a second import of the file at once fails on its key and writes nothing.
void TVornDPIntegracaoFPA::RegistrarArquivoImportado(int empresa) {
    // A company can appear in two separate blocks of one file, and its second batch must not
    // insert the same hash and company again.
    if (empresasDoArquivo_.count(empresa)) return;
    fw::ExecutarSQLDireto(GetSessao().GetConexao(),
                          "INSERT INTO ARQINTEGRACAOIMPORTADO (HASHARQUIVO, CODIGOEMPRESA, NOMEARQUIVO, "
                          "DATAHORAIMPORTACAO, CODIGOUSUARIO) VALUES (:pHash, :pEmpresa, :pNome, :pQuando, "
                          ":pUsuario)",
                          {Variant(hashArquivo_), Variant(empresa), Variant(nomeArquivo_),
                           Variant(fw::DataHora::Agora()), Variant(GetSessao().GetUsuario().codigo)});
}

// Called only when a new lot was asked for. The dates and value are those gathered from the staged
// entries, so it has to run after the last line.
void TVornDPIntegracaoFPA::GravarNovoLote(TLoteEmpresaFPA& lote) {
    integracao::GravarLoteIntegracao(GetSessao(), {.empresa = lote.empresa,
                                                   .codigo = lote.codigoLote,
                                                   .descricao = Param("pDescrLote").GetAsString(),
                                                   .origem = origem_,
                                                   .inicio = lote.inicioLote,
                                                   .fim = lote.fimLote,
                                                   .valor = lote.valorLote});
}

// Finds the company through its establishments, with the registration as written, as digits or
// formatted. If several match, the lowest company code wins; 0 means none, which makes the caller
// skip the block.
int TVornDPIntegracaoFPA::PegarEmpresaPorInscricao(const std::string& inscricao) {
    const auto digitos = fw::LimparStrToInscricaoFederal(inscricao);
    const auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "SELECT EST.CODIGOEMPRESA FROM ESTAB EST WHERE EST.INSCRFEDERAL IN (:pBruta, :pDigitos, "
        ":pFormatada) ORDER BY EST.CODIGOEMPRESA, EST.CODIGOESTAB",
        {Variant(inscricao), Variant(digitos), Variant(fw::FormatarInscrFederal(digitos))});
    return rs->RecordCount() > 0 ? rs->Valor(0, 0).AsInt() : 0;
}

// Goes through Declaracao() rather than a static object, so the declaration exists here whichever
// unit's statics start first.
static const fw::RegistrarClasse<TVornDPIntegracaoFPA> regDPIntegracaoFPA{
    "TVornDPIntegracaoFPA", "TnDMPowerParam",
    fw::AcoesDoProcesso(TVornDPIntegracaoFPA::Declaracao(), "TVornDPIntegracaoFPA")};

} // namespace vorn
