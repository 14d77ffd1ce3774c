/*
 * Copies one account's cost-centre percentages onto a chosen set of accounts of the same company,
 * as a parameterised process registered with the framework. ValidarDado turns parameter texts into
 * the company and origin members; ExecutarProcesso reads the other two and opens a transaction.
 * Inside it LerOrigem and LerDestinos load everything into memory before Duplicar writes, so the
 * checks rest on the state before the run. Duplicar returns the number of rows inserted, which
 * decides between commit and rollback and picks the closing message.
 */
#include "core/cost_centre_budgets/VornDPDuplicarConfContContab_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Decimal.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <charconv>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vorn {

struct TVornDPDuplicarConfContContab::Distribuicao {
    std::int64_t centro = 0;
    fw::Decimal percentual;
};

// A chosen account with the answers Duplicar needs worked out beforehand, so that its loops issue
// writes but no queries. An empty centrosExistentes means no distribution yet.
struct TVornDPDuplicarConfContContab::Destino {
    std::int64_t conta = 0;
    std::string descricao;
    bool analitica = false;
    bool relacionada = false; // under an account related to cost centres
    std::vector<std::int64_t> centrosExistentes;
};

namespace {

using fw::Variant;

constexpr const char* kClasseDPDuplicarConfContContab = "TVornDPDuplicarConfContContab";
constexpr const char* kCaptionDPDuplicarConfContContab =
    "Duplicar Configurações de uma Conta contábil para diversas Contas Contábeis";
// The company, origin and destination aliases are also spelled out inside the camposLigacao
// strings below, so renaming one here means changing it there too.
constexpr const char* kEmpresaDPDuplicarConfContContab = "pCodigoEmpresa";
constexpr const char* kOrigemDPDuplicarConfContContab = "pContaCtbOrig";
constexpr const char* kDestinoDPDuplicarConfContContab = "pContaCtbDest";
constexpr const char* kAlterarDPDuplicarConfContContab = "pAlterarPercentuais";
constexpr int kAnaliticaDPDuplicarConfContContab = 2;

fw::DeclaracaoProcesso MontarDeclDPDuplicarConfContContab() {
    auto alterar =
        fw::ItemSimNaoConsulta(kAlterarDPDuplicarConfContContab, "Alterar Percentuais Existentes no Destino");
    alterar.hint =
        "Informe se o processo deverá sobrepor ou não as configurações das contas de destino já existentes";
    return {
        .caption = kCaptionDPDuplicarConfContContab,
        .itens = {fw::ItemEmpresaConsulta(),
                  {.alias = kOrigemDPDuplicarConfContContab,
                   .caption = "Conta Contábil Origem",
                   .hint =
                       "Informe uma conta contábil de origem, que esteja com configurações de percentuais.",
                   .tipo = fw::TipoItemParam::Inteiro,
                   .dicionario = "CONTACTB",
                   .requerido = true,
                   .consulta = {.classe = "TVornDCRatCentroCusto",
                                .camposChave = "CODIGOEMPRESA;CONTACTB",
                                .camposLigacao = "pCodigoEmpresa;pContaCtbOrig"}},
                  {.alias = kDestinoDPDuplicarConfContContab,
                   .caption = "Contas Contábeis Destinos",
                   .hint =
                       "Informe as Contas Contábeis Destino que deseja duplicar as configurações da Conta "
                       "Contábil Origem",
                   .tipo = fw::TipoItemParam::Inclusao,
                   .dicionario = "CONTACTB",
                   .requerido = true,
                   .consulta = {.classe = "TVornDCPlanoEspecCC",
                                .camposChave = "CODIGOEMPRESA;CONTACTB",
                                .camposLigacao = "pCodigoEmpresa;pContaCtbDest"}},
                  std::move(alterar)},
        .verificaSelecao = "CodigoEmpresa",
        .menus = {{.categoria = "10 Cadastros\\100 Centro de Custos",
                   .caption = kCaptionDPDuplicarConfContContab,
                   .ordem = 60}},
    };
}

// Built on the first call, which may come from the static registration at the end of the file,
// before main runs. The constructor and the registration thus share one object, ready whatever the
// order in which statics are initialised.
const fw::DeclaracaoProcesso& DeclDPDuplicarConfContContab() {
    static const auto declaracao = MontarDeclDPDuplicarConfContContab();
    return declaracao;
}

// The whole trimmed text must be a number: " 7 " gives 7, while "", "7a" and a value beyond 64
// bits give nullopt. A minus sign is accepted, so callers check the range themselves.
std::optional<std::int64_t> InteiroDPDuplicarConfContContab(const std::string& texto) {
    const auto limpo = fw::Trim(texto);
    std::int64_t valor = 0;
    const auto* fim = limpo.data() + limpo.size();
    const auto [p, erro] = std::from_chars(limpo.data(), fim, valor);
    if (limpo.empty() || erro != std::errc() || p != fim) return std::nullopt;
    return valor;
}

// The account or one of the levels above it is related; "1.1" covers "1.1.01", never "1.10".
bool SobContaRelacionada(std::string classif, const std::set<std::string>& relacionadas) {
    // Tries the full classification first and then drops one level per turn, ending when nothing
    // is left. An empty classification skips the loop and counts as not related. Matching whole
    // set entries rather than prefixes is what keeps sibling levels apart.
    for (; !classif.empty(); classif = fw::RetirarUltimoNivelClassificacao(classif))
        if (relacionadas.contains(classif)) return true;
    return false;
}

} // namespace

TVornDPDuplicarConfContContab::TVornDPDuplicarConfContContab(fw::Sessao& s)
    : TnDMPowerParam(s, DeclDPDuplicarConfContContab()) {}

void TVornDPDuplicarConfContContab::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto empresa =
        InteiroDPDuplicarConfContContab(Param(kEmpresaDPDuplicarConfContContab).GetAsString());
    // The empty check comes first because the others dereference the optional. The upper bound
    // keeps the later cast to int lossless.
    if (!empresa || *empresa <= 0 || *empresa > 32767)
        throw fw::EnParam(kEmpresaDPDuplicarConfContContab, "Valor inválido para Codigo da Empresa");
    const auto origem = InteiroDPDuplicarConfContContab(Param(kOrigemDPDuplicarConfContContab).GetAsString());
    if (!origem || *origem <= 0)
        throw fw::EnParam(kOrigemDPDuplicarConfContContab, "Valor inválido para Conta Contábil Origem");
    // Called only for its exception: the parsed intervals are dropped, and a malformed list is
    // reported against the destination parameter. The text itself is matched later, in
    // LerDestinos.
    try {
        fw::ParseIntervalo(fw::Trim(Param(kDestinoDPDuplicarConfContContab).GetAsString()));
    } catch (const fw::EFiltroInvalido& e) {
        throw fw::EnParam(kDestinoDPDuplicarConfContContab, e.what());
    }
    // Stored only once every check has passed, so a rejected input leaves the former values in
    // place. ExecutarProcesso uses both without parsing them again and so needs this method to
    // have succeeded first.
    empresa_ = static_cast<int>(*empresa);
    contaOrigem_ = *origem;
}

std::vector<TVornDPDuplicarConfContContab::Distribuicao> TVornDPDuplicarConfContContab::LerOrigem() {
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT CODIGOCENTROCUSTO, PERCRATEIO FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = :pEmpresa AND "
        "CONTACTB = :pConta ORDER BY CODIGOCENTROCUSTO",
        {Variant(empresa_), Variant(contaOrigem_)});
    std::vector<Distribuicao> origem;
    // A null percentage is copied as zero, not as null. An account without rows gives an empty
    // vector, which makes Duplicar write nothing.
    for (const auto& linha : rs->Linhas())
        origem.push_back({.centro = linha[0].AsInt64(),
                          .percentual = linha[1].IsNull() ? fw::Decimal() : linha[1].AsDecimal()});
    return origem;
}

// The chosen accounts of the company, in code order, with what they already hold.
std::vector<TVornDPDuplicarConfContContab::Destino> TVornDPDuplicarConfContContab::LerDestinos() {
    auto& con = GetSessao().GetConexao();
    const Variant empresa(empresa_);
    // Classifications of the accounts linked in PLESPECCENCUS, trimmed like the destinations' own
    // below because the lookup needs exact equality.
    std::set<std::string> relacionadas;
    const auto rsRelacionadas =
        con.ExecuteQuery("SELECT E.CLASSIFCONTA FROM PLESPECCENCUS P JOIN PLANOESPEC E ON E.CODIGOEMPRESA = "
                         "P.CODIGOEMPRESA AND E.CONTACTB = P.CONTACTB WHERE P.CODIGOEMPRESA = :pEmpresa",
                         {empresa});
    for (const auto& linha : rsRelacionadas->Linhas())
        if (!linha[0].IsNull()) relacionadas.insert(fw::Trim(linha[0].AsString()));
    std::map<std::int64_t, std::vector<std::int64_t>> existentes;
    const auto rsExistentes =
        con.ExecuteQuery("SELECT CONTACTB, CODIGOCENTROCUSTO FROM RATCENTROCUSTO WHERE "
                         "CODIGOEMPRESA = :pEmpresa ORDER BY CONTACTB, CODIGOCENTROCUSTO",
                         {empresa});
    for (const auto& linha : rsExistentes->Linhas())
        existentes[linha[0].AsInt64()].push_back(linha[1].AsInt64());
    std::vector<Destino> destinos;
    const auto rsContas =
        con.ExecuteQuery("SELECT CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA FROM PLANOESPEC "
                         "WHERE CODIGOEMPRESA = :pEmpresa ORDER BY CONTACTB",
                         {empresa});
    for (const auto& linha : rsContas->Linhas()) {
        const auto conta = linha[0].AsInt64();
        // The plan is read whole and filtered here against the interval text, so contasDestino_
        // must be set before this call. A chosen code that is not in the company's plan drops out
        // without a message.
        if (!fw::CheckInInclusion(contasDestino_, conta)) continue;
        const auto classif = linha[1].IsNull() ? std::string() : fw::Trim(linha[1].AsString());
        const auto it = existentes.find(conta);
        // The refusal reasons are recorded, not applied: unfit accounts stay in the list so that
        // Duplicar can report them. A null type or classification leaves the matching flag false.
        destinos.push_back(
            {.conta = conta,
             .descricao = linha[3].IsNull() ? std::string() : linha[3].AsString(),
             .analitica = !linha[2].IsNull() && linha[2].AsInt() == kAnaliticaDPDuplicarConfContContab,
             .relacionada = SobContaRelacionada(classif, relacionadas),
             .centrosExistentes = it == existentes.end() ? std::vector<std::int64_t>{} : it->second});
    }
    return destinos;
}

void TVornDPDuplicarConfContContab::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    contasDestino_ = fw::Trim(Param(kDestinoDPDuplicarConfContContab).GetAsString());
    alterarPerc_ = fw::Trim(Param(kAlterarDPDuplicarConfContContab).GetAsString()) == "1";
    Progresso().Iniciar(2, "Carregando Dados...");
    auto& con = GetSessao().GetConexao();
    int total = 0;
    try {
        // Read and written in one transaction, so another session's change lands before or after the run.
        fw::Transacao transacao(con);
        // The origin is read before any delete, so an origin that is also among the destinations
        // is rebuilt from the copy in memory when replacement is on.
        const auto origem = LerOrigem();
        const auto destinos = LerDestinos();
        Progresso().Avancar(1, "Duplicando Contas Destinos...");
        total = Duplicar(origem, destinos);
        if (total > 0)
            transacao.Confirmar();
        else
            transacao.Desfazer();
    } catch (const fw::EBancoDados& e) {
        // The transaction object lives inside the try block, so it is already destroyed when this
        // handler runs. Only database errors are handled here; other exceptions pass on to the
        // caller.
        fw::Log::Erro("Duplicação da distribuição gerencial da conta {}: {}", contaOrigem_, e.what());
        MsgTree(fw::TipoMensagem::Erro,
                "Não foi possível gravar as configurações; nenhuma conta foi alterada.");
        return;
    }
    if (total > 0)
        MsgTree(fw::TipoMensagem::Sucesso, fmt::format("Foram Duplicatados {} Configurações!", total));
    else
        MsgTree(fw::TipoMensagem::Informacao2, "Não foi Duplicado Nenhuma Conta!");
}

// Walks every origin row over every destination and counts rows, not accounts: 3 centres copied to
// 2 accepted accounts that allow replacement give 2 deletes, 6 inserts and a return of 6. It
// neither commits nor rolls back; the caller does that from the result.
int TVornDPDuplicarConfContContab::Duplicar(const std::vector<Distribuicao>& origem,
                                            const std::vector<Destino>& destinos) {
    auto& con = GetSessao().GetConexao();
    int total = 0;
    std::set<std::pair<std::int64_t, std::int64_t>> jaExistentes; // listed once each
    // Accounts whose old rows this run has already removed. Without it the delete would run again
    // for the second origin row and wipe the copy of the first.
    std::set<std::int64_t> substituidas;
    for (const auto& parte : origem) {
        for (const auto& d : destinos) {
            if (!d.analitica) {
                MsgTree(fw::TipoMensagem::Aviso,
                        fmt::format("Conta ({}) {}, Inválida. A Conta deve ser do tipo Análitica!", d.conta,
                                    d.descricao));
                continue;
            }
            if (!d.relacionada) {
                MsgTree(
                    fw::TipoMensagem::Aviso,
                    fmt::format("Conta ({}) {}, Inválida. A conta selecionada pertence a um grupo contábil "
                                "que não faz parte do relacionamento. Verifique a opção no menu "
                                "Movimentos/Centro de Custos/Relacionamento de Contas Contábeis X Centro "
                                "de Custos!",
                                d.conta, d.descricao));
                continue;
            }
            // The decision uses the centres read before the run, so rows inserted here for the
            // first origin centre do not make the second one look like a clash. An account with
            // any centre is skipped whole, even when the origin brings centres it lacks.
            if (!d.centrosExistentes.empty() && !alterarPerc_) {
                for (const auto centro : d.centrosExistentes)
                    if (jaExistentes.emplace(d.conta, centro).second)
                        MsgTree(
                            fw::TipoMensagem::Aviso,
                            fmt::format("Conta ({}), Centro de Custo ({}), {} não foi Alterada. Já existe "
                                        "Configuração para esta Conta. ",
                                        d.conta, centro, d.descricao));
                continue;
            }
            // Only a destination that receives the copy loses its former rows.
            if (substituidas.insert(d.conta).second)
                con.ExecuteDirect("DELETE FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = "
                                  ":pConta",
                                  {Variant(empresa_), Variant(d.conta)});
            con.ExecuteDirect(
                "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, "
                "PERCRATEIO) VALUES (:pEmpresa, :pConta, :pCentro, :pPerc)",
                {Variant(empresa_), Variant(d.conta), Variant(parte.centro), Variant(parte.percentual)});
            ++total;
        }
    }
    return total;
}

// Constructed before main for the effect of its constructor; nothing else here refers to the
// variable.
static const fw::RegistrarClasse<TVornDPDuplicarConfContContab> regDPDuplicarConfContContab{
    kClasseDPDuplicarConfContContab, "TnDMPowerParam",
    fw::AcoesDoProcesso(DeclDPDuplicarConfContContab(), kClasseDPDuplicarConfContContab)};

} // namespace vorn
