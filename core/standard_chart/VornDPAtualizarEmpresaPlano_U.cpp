/*
 * Carries standard charts over to the companies that follow them, one transaction per company.
 * ExecutarProcesso selects the companies, claims them all, then calls AtualizarEmpresa for each; a
 * failure is reported on that company's node and the loop goes on. Consecutive companies of the
 * same chart share one TVornAtualizarContasEmpresa, which depends on the selection being ordered
 * by chart. The options, the complete-description flag and the progress pointer are set at the
 * start of the run and read by the later steps.
 */
#include "core/standard_chart/VornDPAtualizarEmpresaPlano_U.h"

#include "core/closing_groups/functional_currency/CfgVariacaoCambial.h"
#include "core/standard_chart/MensagensAtualizarEmpresa.h"
#include "core/standard_chart/VornAtualizarContasEmpresa_U.h"
#include "core/standard_chart/VornAtualizarRegistrosEmpresa_U.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/accounting/VornGerarPlanoEspecPlanoAnterior_U.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ExecucaoExclusiva.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnFraProgresso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <tuple>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPAtualizarEmpresaPlano = "TVornDPAtualizarEmpresaPlano";
constexpr const char* kPadraoDPAtualizarEmpresaPlano = "pCodigoPadrao";
constexpr const char* kEmpresaDPAtualizarEmpresaPlano = "pCodigoEmpresa";
constexpr const char* kListaDPAtualizarEmpresaPlano = "pListaAtualizar";

// The numbers in the check list are the codes passed to Opcao(), so a change here needs the same
// change there. Codes 4 and 7 alter how the accounts are updated; 0, 1, 2, 3, 5 and 6 are handled
// in AtualizarRegistrosOpcionais.
const fw::DeclaracaoProcesso kDeclDPAtualizarEmpresaPlano{
    .caption = "Atualizar Empresas",
    .itens = {{.alias = kPadraoDPAtualizarEmpresaPlano,
               .caption = "Plano Padrão",
               .hint = "Informe os planos padrões para atualizar suas empresas, senão deixe em branco para "
                       "atualizar todos",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOPADRAO",
               .posicao = 0},
              {.alias = kEmpresaDPAtualizarEmpresaPlano,
               .caption = "Empresas",
               .hint = "Informe as empresas para filtro no atualizar, senão deixe em branco para atualizar "
                       "todas",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .posicao = 1},
              {.alias = kListaDPAtualizarEmpresaPlano,
               .caption = "Atualizar",
               .hint = "Marque as opções que deseja atualizar",
               .tipo = fw::TipoItemParam::CheckList,
               .listaValores = "Históricos Contábeis=0;Regras de Auditoria=1;Índices =2;Receitas=3;Descrição "
                               "Completa=4;Lançamentos Programados=5;Configuração Variação Cambial=6;Apelido "
                               "Conta=7",
               .posicao = 2}},
    .menus = {{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
               .caption = "Atualizar Empresas",
               .ordem = 30,
               .atalho = "Shift+Ctrl+F5"}},
};

// The inner join leaves out companies without a standard chart. "0 = 0" gives the optional filters
// a condition to follow, so none, one or both can be inserted. Ordering by chart first keeps the
// companies of a chart together, which lets the run reuse its chart object. The columns are read
// by position in SelecionarEmpresas.
constexpr const char* kSqlEmpresasDPAtualizarEmpresaPlano =
    "SELECT CE.CODIGOEMPRESA, E.NOMEEMPRESA, CP.CODIGOPADRAO FROM CFGEMPRESACTB CE JOIN CFGPLANOPADRAO CP ON "
    "CE.CODIGOPADRAO = CP.CODIGOPADRAO JOIN EMPRESA E ON CE.CODIGOEMPRESA = E.CODIGOEMPRESA WHERE 0 = 0 {} "
    "ORDER BY CP.CODIGOPADRAO, CE.CODIGOEMPRESA";

// Screens that show what the update writes, refreshed when the active company was updated.
constexpr const char* kTelasDPAtualizarEmpresaPlano[] = {"TVornDMCfgPlanoEspec",
                                                         "TVornDMPlanoEspec",
                                                         "TVornDCPlanoEspec",
                                                         "TVornDMPlanoEspecPlanoAnterior",
                                                         "TVornDCPlanoEspecPlanoAnterior",
                                                         "TVornDMDefPlanoEspec",
                                                         "TVornDCDefPlanoEspec",
                                                         "TVornDMCalcPlanoEspec",
                                                         "TVornDCCalcPlanoEspec",
                                                         "TVornDMCalcPlanoPadrao",
                                                         "TVornDCCalcPlanoPadrao"};

// Adds only what is missing: the account must already be in the company's chart and the same group
// must not be linked to it yet, so a second run inserts nothing. It has to follow the account
// update, or accounts added in this run would get no groups. pEmpresa occurs several times but is
// supplied once, and the CAST types it where no column does.
constexpr const char* kSqlGruposHistoricoDPAtualizarEmpresaPlano =
    "INSERT INTO PLESPGRHISTCTB (CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB) SELECT CAST(:pEmpresa AS "
    "INTEGER), "
    "S.CONTACTB, S.CODIGOGRUPOHISTCTB FROM PLPADGRHISTCTB S WHERE S.CODIGOPADRAO = :pPadrao AND EXISTS "
    "(SELECT 1 "
    "FROM PLANOESPEC PE WHERE PE.CODIGOEMPRESA = :pEmpresa AND PE.CONTACTB = S.CONTACTB) AND NOT EXISTS "
    "(SELECT 1 "
    "FROM PLESPGRHISTCTB E WHERE E.CODIGOEMPRESA = :pEmpresa AND E.CONTACTB = S.CONTACTB AND "
    "E.CODIGOGRUPOHISTCTB = S.CODIGOGRUPOHISTCTB)";

// Must equal the name under which that process registers itself; it is looked up by this text at
// run time.
constexpr const char* kClasseReclassificarDPAtualizarEmpresaPlano = "TVornDPAlterarClassifPlanoEspecifico";

// Pads the code to four digits, so 12 appears as 0012; a longer code is shown whole.
std::string TituloEmpresaDPAtualizarEmpresaPlano(int codigo, const std::string& nome) {
    return fmt::format("Empresa: {:04} - {}", codigo, nome);
}

// After a cancel the user learns which companies are still to update: "2 (0004, 0005)".
template <typename Empresas>
std::string NaoAlcancadasDPAtualizarEmpresaPlano(const Empresas& empresas, std::size_t alcancadas) {
    // The subtraction is unsigned, so alcancadas must not exceed the number of companies. With
    // five companies and three reached, the loop starts at index 3, opens the bracket there and
    // puts a comma before the fifth. With all reached it does not run and the result is a bare
    // "0".
    auto texto = std::to_string(empresas.size() - alcancadas);
    for (std::size_t i = alcancadas; i < empresas.size(); ++i)
        texto += fmt::format("{}{:04}", i == alcancadas ? " (" : ", ", empresas[i].codigo);
    return alcancadas < empresas.size() ? texto + ")" : texto;
}

// Only 1 takes the singular: "0 incluídas", "1 incluída", "2 incluídas".
std::string Plural(int n, std::string_view um, std::string_view varios) {
    return fmt::format("{} {}", n, n == 1 ? um : varios);
}

// The messages of one company, kept until it commits: a company that fails shows only its error.
struct MensagemEmpresa {
    fw::TipoMensagem tipo;
    std::string texto;
    std::vector<std::pair<fw::TipoMensagem, std::string>> filhos;
};

} // namespace

TVornDPAtualizarEmpresaPlano::TVornDPAtualizarEmpresaPlano(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPAtualizarEmpresaPlano) {}

TVornDPAtualizarEmpresaPlano::~TVornDPAtualizarEmpresaPlano() = default;

// Compares whole one-character entries, so an entry "10" does not switch on option 1. Relies on
// opcoes_ having been split and trimmed by ExecutarProcesso; with nothing ticked every option is
// off.
bool TVornDPAtualizarEmpresaPlano::Opcao(char codigo) const {
    return std::any_of(opcoes_.begin(), opcoes_.end(),
                       [&](const std::string& o) { return o.size() == 1 && o[0] == codigo; });
}

// At least one filter, and each in the interval grammar; nothing is touched before this holds.
void TVornDPAtualizarEmpresaPlano::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto padrao = fw::Trim(Param(kPadraoDPAtualizarEmpresaPlano).GetAsString());
    const auto empresas = fw::Trim(Param(kEmpresaDPAtualizarEmpresaPlano).GetAsString());
    // Either filter alone is enough. Leaving both blank is refused, so a run over all companies
    // cannot start by accident.
    if (padrao.empty() && empresas.empty())
        throw fw::EnParam(kPadraoDPAtualizarEmpresaPlano, std::string(msg::VornSAtualizarPlanoParamInvalido));
    for (const auto& [alias, texto] : {std::pair{kPadraoDPAtualizarEmpresaPlano, padrao},
                                       std::pair{kEmpresaDPAtualizarEmpresaPlano, empresas}}) {
        try {
            // Called only for its exception; the parsed result is dropped. The error is rethrown
            // with the alias of the item it came from, so the user is told which of the two
            // filters is wrong.
            fw::ParseIntervalo(texto);
        } catch (const fw::EFiltroInvalido& e) {
            throw fw::EnParam(alias, e.what());
        }
    }
}

// Turns the two filters into the list of companies, in chart order. Both conditions apply when
// both are filled. Companies the user may not work on are left out without a message, so the list
// can be empty even when the query found rows.
std::vector<TVornDPAtualizarEmpresaPlano::Empresa> TVornDPAtualizarEmpresaPlano::SelecionarEmpresas() {
    const auto padrao = fw::Trim(Param(kPadraoDPAtualizarEmpresaPlano).GetAsString());
    const auto empresas = fw::Trim(Param(kEmpresaDPAtualizarEmpresaPlano).GetAsString());
    std::string filtro;
    if (!padrao.empty())
        filtro += fw::FilterInterval("CP.CODIGOPADRAO", padrao, fw::TipoFiltro::Numerico, true);
    if (!empresas.empty())
        filtro += fw::FilterInterval("CE.CODIGOEMPRESA", empresas, fw::TipoFiltro::Numerico, true);
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        fmt::format(fmt::runtime(kSqlEmpresasDPAtualizarEmpresaPlano), filtro));
    std::vector<Empresa> r;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const int codigo = rs->Valor(i, 0).AsInt();
        // Only the companies the user may work on.
        if (!GetSessao().EmpresaPermitida(codigo)) continue;
        r.push_back(
            {.codigo = codigo, .nome = rs->Valor(i, 1).AsString(), .padrao = rs->Valor(i, 2).AsInt()});
    }
    return r;
}

void TVornDPAtualizarEmpresaPlano::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    opcoes_ = fw::StrToStrArray(Param(kListaDPAtualizarEmpresaPlano).GetAsString(), ";");
    // Opcao() needs entries of exactly one character: from "0; 4" the second entry would stay " 4"
    // and never match without this trim. It must also come before the first call to Opcao() below.
    for (auto& o : opcoes_)
        o = fw::Trim(o);
    descricaoCompleta_ = Opcao('4');
    const auto inicio = fw::TempoInicio();
    const auto empresas = SelecionarEmpresas();
    // Besides telling the user, this guarantees that empresas[0] exists for the progress title
    // below.
    if (empresas.empty())
        throw fw::EnParam(kPadraoDPAtualizarEmpresaPlano, std::string(msg::VornSNaoHouveRegAtualizacao));

    fw::TnFraProgresso progresso(Progresso());
    progresso.MostrarMultiplo();
    progresso.ConfigurarProgressoTotal(
        static_cast<std::int64_t>(empresas.size()),
        TituloEmpresaDPAtualizarEmpresaPlano(empresas[0].codigo, empresas[0].nome));
    progresso.ConfigurarProgressoParcial(100, {});
    // The partial bar is circular because the number of steps in a company varies with the options
    // ticked.
    progresso.SetEhCircularParcial(true);
    progressoEmpresa_ = &progresso;
    // The member points at a local object, so it is reset on every way out, exceptions included.
    // Being declared after progresso, this guard is destroyed first, and Etapa() never sees a
    // pointer to a destroyed bar.
    struct SemProgresso {
        fw::TnFraProgresso*& p;
        ~SemProgresso() { p = nullptr; }
    } semProgresso{progressoEmpresa_};

    // Another run of this update holds its companies until it ends: each of them is refused here, naming it,
    // instead of failing on that run's rows.
    for (const auto& empresa : empresas) {
        // Only the "already running" refusal is swallowed here; any other error ends the run
        // before a company is touched.
        try {
            TomarEmpresaDaExecucao(empresa.codigo);
        } catch (const fw::EExecucaoEmAndamento&) {
            // Told on the company's own node, when the loop reaches it.
        }
    }

    // Lives across loop turns so that companies of the same chart can share it.
    std::unique_ptr<TVornAtualizarContasEmpresa> padrao;
    std::set<int> atualizadas;
    Contagem contagem;
    std::size_t alcancadas = 0;
    bool cancelado = false;
    for (const auto& empresa : empresas) {
        // Counted before the work starts, so a company that fails still counts as reached and is
        // not listed among those left over after a cancel.
        ++alcancadas;
        const int no = MsgTree(static_cast<int>(fw::TipoMensagem::Titulo),
                               TituloEmpresaDPAtualizarEmpresaPlano(empresa.codigo, empresa.nome));
        progresso.IncProgressoParcial();
        try {
            // Asked for again inside the try block, so a company still held by another run fails
            // here and gets the error on its own node.
            TomarEmpresaDaExecucao(empresa.codigo);
            // The standard chart's work tables live outside the companies' transactions.
            if (!padrao || padrao->CodigoPadrao() != empresa.padrao)
                padrao = std::make_unique<TVornAtualizarContasEmpresa>(GetSessao(), empresa.padrao);
            AtualizarEmpresa(empresa, *padrao, no);
            atualizadas.insert(empresa.codigo);
            ++contagem.atualizadas;
        } catch (const std::exception& e) {
            // The exception left AtualizarEmpresa before its messages were shown, so the node
            // holds just the cause and the notice of cancellation. It is not rethrown: companies
            // already committed stay updated and the remaining ones still get their turn.
            ++contagem.falhas;
            MsgTree(fw::TipoMensagem::Erro, e.what(), no);
            ControleMensagem().MarcarFalha(no);
            MsgTree(fw::TipoMensagem::Erro, "Atualização da empresa cancelada!", no);
        }
        // Advances for failed companies too, so the total bar reaches its end when nobody cancels.
        progresso.IncProgressoTotal(ControleMensagem().GetNo(no).texto);
        // The cancel is looked at between companies, after the current one has committed or
        // failed, so this check never cuts a company in half.
        if (Cancelado()) {
            cancelado = true;
            break;
        }
    }
    const auto ms = fw::TempoFinal(inicio);
    // For example, 3725000 ms become 3725 s: 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes, 3725 % 60
    // = 5 seconds, shown as 01:02:05. Hours are not wrapped at 24.
    const auto s = ms / 1000;
    Msg(fw::TipoMensagem::Aviso, fmt::format("{} Tempo decorrido: {:02}:{:02}:{:02}",
                                             cancelado ? "Operação cancelada!" : "Operação concluída!",
                                             s / 3600, s / 60 % 60, s % 60));
    Msg(fw::TipoMensagem::Aviso,
        fmt::format("Empresas atualizadas: {}; com falha: {}; não alcançadas: {}.", contagem.atualizadas,
                    contagem.falhas, NaoAlcancadasDPAtualizarEmpresaPlano(empresas, alcancadas)));
    // Also runs after a cancel, because the companies finished before it have been changed for
    // good.
    AtualizarTelas(atualizadas);
}

// Runs all steps of one company in a single transaction and gathers their messages on the side. An
// exception from any step leaves before the commit and discards the messages with it; the caller
// reports it. The padrao object is shared between companies, so it must belong to this company's
// chart.
void TVornDPAtualizarEmpresaPlano::AtualizarEmpresa(const Empresa& empresa,
                                                    TVornAtualizarContasEmpresa& padrao, int no) {
    auto& sessao = GetSessao();
    std::vector<MensagemEmpresa> mensagens;
    const auto sucesso = [&](std::string texto) {
        mensagens.push_back({fw::TipoMensagem::Sucesso, std::move(texto), {}});
    };
    {
        fw::Transacao transacao(sessao.GetConexao());
        const auto cfg = padrao.AtualizarConfiguracao(empresa.codigo);
        // Comes after the configuration step because the re-laying reads the company's masks back
        // from CFGPLANOESPEC, and it is needed only when that step reports a changed mask.
        if (cfg.mascaraAlterada) ReclassificarPlanoEspec(empresa.codigo);
        sucesso("Configuração do Plano");

        // Created anew for each company, so nothing is carried from one to the next.
        // AtualizarContas receives it first, and Executar() runs only after the accounts are done.
        fw::TVornGerarPlanoEspecPlanoAnterior historico(sessao);
        Etapa("Atualizando Plano de Contas...");
        const auto contas = padrao.AtualizarContas(
            empresa.codigo, {.descricaoCompleta = descricaoCompleta_, .apelido = Opcao('7')}, historico);
        mensagens.push_back(
            {fw::TipoMensagem::Informacao,
             fmt::format(
                 "Contas: {}, {}, {}.", Plural(contas.inseridas, "incluída", "incluídas"),
                 Plural(contas.alteradas, "alterada", "alteradas"),
                 Plural(static_cast<int>(contas.desativadas.size()), "desabilitada", "desabilitadas")),
             {}});
        Etapa("Gravando histórico de alteração de contas...");
        // The wrapper adds what was being done to the original text and throws again, so a failed
        // history still cancels the whole company.
        try {
            historico.Executar();
        } catch (const std::exception& e) {
            throw fw::ENError(fmt::format("{}\n{}", msg::VornSErroGravarHistoricoContas, e.what()));
        }
        Etapa("Limpando contas padrões excluídas...");
        // Accounts missing from the standard chart only produce messages; they do not stop the
        // update.
        for (const auto conta : contas.ausentesNoPadrao)
            mensagens.push_back({fw::TipoMensagem::Inconsistencia,
                                 fmt::format(fmt::runtime(msg::VornSContaEmpresaNaoExistePlanoPadrao), conta),
                                 {}});
        Etapa("Definições das Contas...");
        // The "Plano de Contas" line appears only when this call returns true, and "Descrição
        // Completa" is shown under it only when that option was ticked.
        if (padrao.AtualizarDefinicoes(empresa.codigo)) {
            MensagemEmpresa plano{fw::TipoMensagem::Sucesso, "Plano de Contas", {}};
            if (descricaoCompleta_)
                plano.filhos.emplace_back(fw::TipoMensagem::Sucesso, "Descrição Completa");
            mensagens.push_back(std::move(plano));
        }
        for (auto& feito : AtualizarRegistrosOpcionais(empresa)) {
            MensagemEmpresa m{feito.tipo, std::move(feito.texto), {}};
            // An empty count adds no child line; the history groups option, for example, reports
            // none.
            if (!feito.contagem.empty()) m.filhos.emplace_back(fw::TipoMensagem::Informacao, feito.contagem);
            for (auto& aviso : feito.avisos)
                m.filhos.emplace_back(fw::TipoMensagem::Inconsistencia, std::move(aviso));
            mensagens.push_back(std::move(m));
        }
        if (!contas.desativadas.empty()) {
            MensagemEmpresa desativadas{
                fw::TipoMensagem::Aviso, std::string(msg::VornSContasDesabilitadasSemSuperior), {}};
            for (const auto& d : contas.desativadas)
                desativadas.filhos.emplace_back(fw::TipoMensagem::Aviso, fmt::format("Conta Padrão {}.", d));
            mensagens.push_back(std::move(desativadas));
        }
        // Has to remain the last step of the block: whatever is written above is kept or lost
        // together.
        transacao.Confirmar();
    }
    // Reached only after the commit, so a success line is never shown for work that was undone.
    // MsgTree returns the new node's number, under which the detail lines are then placed.
    for (const auto& m : mensagens) {
        const int filho = MsgTree(m.tipo, m.texto, no);
        for (const auto& [tipo, texto] : m.filhos)
            MsgTree(tipo, texto, filho);
    }
}

// New masks re-lay the company's own accounts through the structure change process, when this
// installation has it.
void TVornDPAtualizarEmpresaPlano::ReclassificarPlanoEspec(int empresa) {
    // Without the class the re-laying is skipped with no message, and the company's update goes
    // on.
    if (fw::AcharClasse(kClasseReclassificarDPAtualizarEmpresaPlano) == nullptr) return;
    auto dm = fw::CriarDMNovo(kClasseReclassificarDPAtualizarEmpresaPlano);
    // A cast to a reference throws when the object is not a parameter process, which makes the
    // company fail instead of continuing with a null pointer.
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    // Done before any value is set, so the clearing cannot wipe the values given below.
    processo.LimparParamsINI();
    processo.Param("pCodigoEmpresa").SetValue(std::to_string(empresa));
    // Turns on engine mode: the company comes from pCodigoEmpresa, the refusal of companies with a
    // standard chart is skipped, and only accounts above that chart's range are re-laid. Without
    // it the process would work on the active company instead.
    processo.Param("pAtualizandoEmpresaPlano").SetValue("1");
    const auto masc =
        GetSessao().GetConexao().ExecuteQuery("SELECT MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, "
                                              "MASCGRUPO5, MASCGRUPO6, MASCGRUPO7, MASCGRUPO8, "
                                              "MASCGRUPO9 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa",
                                              {Variant(empresa)});
    // Groups count from 1 and result columns from 0, so pNewMascGrupo3 takes column 2. When the
    // company has no configuration row, all nine masks are set to blank.
    for (int g = 1; g <= 9; ++g)
        processo.Param(fmt::format("pNewMascGrupo{}", g))
            .SetValue(masc->RecordCount() == 0 ? std::string()
                                               : masc->Valor(0, static_cast<std::size_t>(g - 1)).AsString());
    // An error here is not caught, so it cancels the company whose update asked for the re-laying.
    processo.Executar();
}

// The registers the run's options carry, inside the company's transaction, in the order of their options.
std::vector<TVornDPAtualizarEmpresaPlano::MensagemOpcional>
TVornDPAtualizarEmpresaPlano::AtualizarRegistrosOpcionais(const Empresa& empresa) {
    auto& con = GetSessao().GetConexao();
    std::vector<MensagemOpcional> feitos;
    if (Opcao('0')) {
        // History groups of accounts the company has; its own rows stay.
        Etapa("Grupos de Históricos para Contas Padrões...");
        try {
            con.ExecuteDirect(kSqlGruposHistoricoDPAtualizarEmpresaPlano,
                              {Variant(empresa.codigo), Variant(empresa.padrao)});
        } catch (const std::exception& e) {
            throw fw::ENError(fmt::format("{}\n{}", msg::VornSErroAtualizarGruHistPEspec, e.what()));
        }
        feitos.push_back({.texto = "Históricos para contas contábeis"});
    }
    // Gives, for example, "Registros do plano padrão: 1 cabeçalho, 12 linhas."
    const auto contagem = [](const ResultadoRegistroEmpresa& r) {
        return fmt::format("Registros do plano padrão: {}, {}.",
                           Plural(static_cast<int>(r.cabecalhos), "cabeçalho", "cabeçalhos"),
                           Plural(static_cast<int>(r.linhas), "linha", "linhas"));
    };
    // These three registers share the same call and report, so a table drives them; each row holds
    // the option code, the register, the message and the progress text. The row order is the order
    // in which they run.
    for (const auto& [opcao, registro, texto, etapa] :
         {std::tuple{'1', RegistroPadraoEmpresa::RegrasAuditoria, "Regras de Auditoria",
                     "Regras de Auditoria Plano Padrão..."},
          std::tuple{'2', RegistroPadraoEmpresa::Indices, "Índices - Demonstrações Contábeis",
                     "Índices das Demonstrações Contábeis do Plano Padrão..."},
          std::tuple{'3', RegistroPadraoEmpresa::Receitas, "Receitas - Demonstrações Contábeis",
                     "Receitas das Demonstrações Contábeis do Plano Padrão..."}}) {
        if (!Opcao(opcao)) continue;
        Etapa(etapa);
        const auto r = AtualizarRegistroPadraoEmpresa(con, registro, empresa.codigo, empresa.padrao);
        feitos.push_back({.texto = texto, .contagem = contagem(r)});
    }
    // Handled apart from the table because this update also returns warnings, which the caller
    // shows as child lines. The count text uses only the two totals, so moving the warnings out
    // does not affect it.
    if (Opcao('5')) {
        auto r = AtualizarLctoProgramadosEmpresa(con, empresa.codigo, empresa.padrao);
        feitos.push_back(
            {.texto = "Lançamentos Programados", .contagem = contagem(r), .avisos = std::move(r.avisos)});
    }
    if (Opcao('6')) feitos.push_back(AtualizarVariacaoCambial(empresa));
    return feitos;
}

// The standard's exchange-variation settings, for the accounts the company has and keeps.
TVornDPAtualizarEmpresaPlano::MensagemOpcional
TVornDPAtualizarEmpresaPlano::AtualizarVariacaoCambial(const Empresa& empresa) {
    const auto linhas =
        CopiarCfgVariacaoCambialPadrao(GetSessao().GetConexao(), empresa.codigo, empresa.padrao);
    return {.texto = "Configuração Variação Cambial",
            .contagem = fmt::format("Registros do plano padrão: {}.",
                                    Plural(static_cast<int>(linhas), "linha", "linhas"))};
}

// The step in hand, as the partial bar's text.
void TVornDPAtualizarEmpresaPlano::Etapa(std::string texto) {
    // The pointer is null outside the loop's run, in which case the step text is simply dropped.
    if (progressoEmpresa_) progressoEmpresa_->IncProgressoParcial(std::move(texto));
}

void TVornDPAtualizarEmpresaPlano::AtualizarTelas(const std::set<int>& atualizadas) {
    // Done for every updated company, active or not, and before the screens are refreshed. The
    // refresh below matters only if the active company is among those updated, hence the early
    // return.
    for (const int empresa : atualizadas)
        fw::ControleCTB().LimparEmpresa(empresa);
    const int ativa = static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    if (!atualizadas.contains(ativa)) return;
    for (const char* tela : kTelasDPAtualizarEmpresaPlano)
        fw::AtualizarDM(tela);
    // The history group screens are refreshed only with option 0, the one that inserts into the
    // company's history groups here.
    if (Opcao('0'))
        for (const char* tela : {"TVornDMPlEspGrHistCtb", "TVornDCPlEspGrHistCtb"})
            fw::AtualizarDM(tela);
}

// Reads the declaration defined near the top of the file, which is initialised first because it is
// written first.
static const fw::RegistrarClasse<TVornDPAtualizarEmpresaPlano> regDPAtualizarEmpresaPlano{
    kClasseDPAtualizarEmpresaPlano, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAtualizarEmpresaPlano, kClasseDPAtualizarEmpresaPlano)};

} // namespace vorn
