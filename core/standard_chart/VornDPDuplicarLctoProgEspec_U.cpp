/*
 * Copies programmed-entry templates, header and lines, from one company to others in a single
 * transaction. ValidarDado refuses malformed filters and a forbidden origin; ExecutarProcesso then
 * stores the parameters in members that LerItens, LerLinhas and Duplicar read, so it must fill
 * them first. Duplicar pairs each destination establishment with the source lines and skips lines
 * by establishment, account, existing template or earlier copy. The rows themselves are copied
 * inside the database by INSERT ... SELECT; the lines held in memory only decide which. A refused
 * line is reported and the run goes on, while cancelling or an exception ends it.
 */
#include "core/standard_chart/VornDPDuplicarLctoProgEspec_U.h"

#include "core/standard_chart/MensagensLctoProgramado.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <exception>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {

// One destination establishment, not one company: a company with three establishments gives three
// items sharing empresa. usaPlanoPadrao is set when the company's CODIGOPADRAO is filled, and
// keeps the standard template codes out of the copy.
struct TVornDPDuplicarLctoProgEspec::Item {
    int empresa = 0;
    std::string nomeEmpresa;
    int estab = 0;
    std::string nomeEstab;
    std::string apelido;
    bool usaPlanoPadrao = false;
};

// The part of a source line that decides whether it is copied; history, complement and amount stay
// in the database. Zero stands for null: no account on that side or, in estab, a line not tied to
// one establishment.
struct TVornDPDuplicarLctoProgEspec::Linha {
    std::int64_t debito = 0;
    std::int64_t credito = 0;
    int codigo = 0;
    int sequencia = 0;
    int estab = 0;
};

namespace {

using fw::Variant;

constexpr const char* kClasseDPDuplicarLctoProgEspec = "TVornDPDuplicarLctoProgEspec";
constexpr const char* kOrigemDPDuplicarLctoProgEspec = "pCodigoEmpresa";
constexpr const char* kLctosDPDuplicarLctoProgEspec = "pLctosProgramados";
constexpr const char* kDestinoDPDuplicarLctoProgEspec = "pCodigoEmpresaDestino";
constexpr const char* kAlterarDPDuplicarLctoProgEspec = "pAlterarDestino";
// Has to match the value of "Manter Anterior" in the declaration below. The code tests only for
// this value; another one takes the path that deletes before copying.
constexpr int kManterAnteriorDPDuplicarLctoProgEspec = 1;

const fw::DeclaracaoProcesso kDeclDPDuplicarLctoProgEspec{
    .caption = "Duplicar Lançamentos Programados Específicos",
    .itens = {{.alias = kOrigemDPDuplicarLctoProgEspec,
               .caption = "Empresa Origem",
               .tipo = fw::TipoItemParam::Inteiro,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .conferirConsulta = true,
               .posicao = 1},
              {.alias = kLctosDPDuplicarLctoProgEspec,
               .caption = "Lançamentos Programados",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOLCTOPROG",
               .posicao = 2},
              {.alias = kDestinoDPDuplicarLctoProgEspec,
               .caption = "Empresa Destino",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .posicao = 3},
              {.alias = kAlterarDPDuplicarLctoProgEspec,
               .caption = "Deseja alterar existentes",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Manter Anterior=1;Atualizar=2",
               .posicao = 4}},
    .menus = {{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
               .caption = "Duplicar Lançamentos Programados",
               .ordem = 70}},
};

// The destination is a bare parameter in the select list, so the cast gives it a type. Everything
// but the company code comes from the origin's row.
constexpr const char* kInserirCabecalhoDPDuplicarLctoProgEspec =
    "INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) SELECT CAST(:pDestino AS "
    "SMALLINT), CODIGOLCTOPROG, DESCRICAO FROM TABLCTOCTBPROGESPEC WHERE CODIGOEMPRESA = :pOrigem AND "
    "CODIGOLCTOPROG = :pCodigo";
// The accounts and CODIGOESTAB are carried over as they are, so the line fits the destination only
// if those codes exist there. Duplicar tests this before running the insert.
constexpr const char* kInserirLinhaDPDuplicarLctoProgEspec =
    "INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, TIPOCODIGOESTAB, "
    "CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) SELECT CAST(:pDestino "
    "AS "
    "SMALLINT), CODIGOLCTOPROG, SEQUENCIA, TIPOCODIGOESTAB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, "
    "CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB FROM TABLCTOCTBPROGESPECDET WHERE CODIGOEMPRESA = :pOrigem AND "
    "CODIGOLCTOPROG = :pCodigo AND SEQUENCIA = :pSequencia";

// Zero stands for text that is empty, not a number or too large for an int, as stoi throws in
// those cases. ValidarDado relies on it when it refuses an origin of zero or less.
int InteiroDPDuplicarLctoProgEspec(const std::string& texto) {
    try {
        return std::stoi(fw::Trim(texto));
    } catch (const std::exception&) {
        return 0;
    }
}

int ValorInteiroDPDuplicarLctoProgEspec(const Variant& v) {
    return v.IsNull() ? 0 : v.AsInt();
}

} // namespace

TVornDPDuplicarLctoProgEspec::TVornDPDuplicarLctoProgEspec(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarLctoProgEspec) {}

void TVornDPDuplicarLctoProgEspec::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    for (const char* alias : {kLctosDPDuplicarLctoProgEspec, kDestinoDPDuplicarLctoProgEspec}) {
        try {
            // The parsed result is dropped: the call serves to reject a malformed filter under its
            // item's name, before FilterInterval puts the same text into the SQL of the reads and
            // deletes.
            fw::ParseIntervalo(fw::Trim(Param(alias).GetAsString()));
        } catch (const fw::EFiltroInvalido& e) {
            throw fw::EnParam(alias, e.what());
        }
    }
    const int origem = InteiroDPDuplicarLctoProgEspec(Param(kOrigemDPDuplicarLctoProgEspec).GetAsString());
    // The templates read belong to the origin: the user must be allowed to see it.
    if (origem <= 0 || !GetSessao().EmpresaPermitida(origem))
        throw fw::EnParam(kOrigemDPDuplicarLctoProgEspec, "Empresa de origem inválida!");
}

// The inner join drops companies without an establishment, while the left join keeps those without
// an accounting configuration, which then count as not using a standard chart. Companies the user
// may not work on are left out without a message; if nothing remains, ExecutarProcesso refuses the
// run.
std::vector<TVornDPDuplicarLctoProgEspec::Item> TVornDPDuplicarLctoProgEspec::LerItens() {
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT E.CODIGOEMPRESA, E.NOMEEMPRESA, F.CODIGOESTAB, F.NOMEESTAB, F.APELIDOESTAB, C.CODIGOPADRAO "
        "FROM "
        "EMPRESA E JOIN ESTAB F ON F.CODIGOEMPRESA = E.CODIGOEMPRESA LEFT JOIN CFGEMPRESACTB C ON "
        "C.CODIGOEMPRESA = E.CODIGOEMPRESA WHERE 0 = 0" +
        fw::FilterInterval("E.CODIGOEMPRESA", empresasDestino_, fw::TipoFiltro::Numerico, true) +
        " ORDER BY E.CODIGOEMPRESA, F.CODIGOESTAB");
    std::vector<Item> itens;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const int empresa = rs->Valor(i, 0).AsInt();
        // Only the companies the user may work on.
        if (!GetSessao().EmpresaPermitida(empresa)) continue;
        itens.push_back(
            {.empresa = empresa,
             .nomeEmpresa = rs->Valor(i, 1).AsString(),
             .estab = rs->Valor(i, 2).AsInt(),
             .nomeEstab = rs->Valor(i, 3).AsString(),
             .apelido = rs->Valor(i, 4).IsNull() ? rs->Valor(i, 3).AsString() : rs->Valor(i, 4).AsString(),
             .usaPlanoPadrao = !rs->Valor(i, 5).IsNull()});
    }
    return itens;
}

// Templates are found through their lines, so a header without lines is never copied. Duplicar
// needs the order by code, because it deals with the header when the code changes from one line to
// the next.
std::vector<TVornDPDuplicarLctoProgEspec::Linha> TVornDPDuplicarLctoProgEspec::LerLinhas() {
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT CONTACTBDEB, CONTACTBCRED, CODIGOLCTOPROG, SEQUENCIA, CODIGOESTAB FROM "
        "TABLCTOCTBPROGESPECDET "
        "WHERE CODIGOEMPRESA = :pEmpresa" +
            fw::FilterInterval("CODIGOLCTOPROG", codigosLctosProg_, fw::TipoFiltro::Numerico, true) +
            " ORDER BY CODIGOLCTOPROG, SEQUENCIA",
        {Variant(empresaOrigem_)});
    std::vector<Linha> linhas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        linhas.push_back({.debito = rs->Valor(i, 0).IsNull() ? 0 : rs->Valor(i, 0).AsInt64(),
                          .credito = rs->Valor(i, 1).IsNull() ? 0 : rs->Valor(i, 1).AsInt64(),
                          .codigo = rs->Valor(i, 2).AsInt(),
                          .sequencia = rs->Valor(i, 3).AsInt(),
                          .estab = ValorInteiroDPDuplicarLctoProgEspec(rs->Valor(i, 4))});
    return linhas;
}

// The selected templates of the destination go, with their lines and the lines' cost-centre split; copies
// of standard templates stay, as the copy does not bring them back.
void TVornDPDuplicarLctoProgEspec::ExcluirSelecionados(int empresa) {
    auto& con = GetSessao().GetConexao();
    const auto filtro =
        fw::FilterInterval("CODIGOLCTOPROG", codigosLctosProg_, fw::TipoFiltro::Numerico, true);
    const bool usaPadrao = GetSessao().SQL().PegarTemRegistro(
        "CFGEMPRESACTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa AND CODIGOPADRAO IS NOT NULL",
        {Variant(empresa)});
    // The delete must spare the same codes that Duplicar skips for a company on a standard chart.
    // If one limit moved without the other, templates would be removed with nothing copied back,
    // or stay in place while their lines are inserted again.
    const std::string proprios =
        usaPadrao ? fmt::format(" AND CODIGOLCTOPROG > {}", kUltimoCodigoLctoProgPadrao) : "";
    // Goes from dependent rows to their parent, so that no split or line is left behind a header
    // already gone.
    for (const char* tabela :
         {"TABLCTOCTBPROGESPECCENCUSTO", "TABLCTOCTBPROGESPECDET", "TABLCTOCTBPROGESPEC"})
        con.ExecuteDirect(
            fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = :pDestino{}{}", tabela, filtro, proprios),
            {Variant(empresa)});
}

void TVornDPDuplicarLctoProgEspec::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    empresaOrigem_ = InteiroDPDuplicarLctoProgEspec(Param(kOrigemDPDuplicarLctoProgEspec).GetAsString());
    empresasDestino_ = fw::Trim(Param(kDestinoDPDuplicarLctoProgEspec).GetAsString());
    codigosLctosProg_ = fw::Trim(Param(kLctosDPDuplicarLctoProgEspec).GetAsString());
    alterarDestino_ = InteiroDPDuplicarLctoProgEspec(Param(kAlterarDPDuplicarLctoProgEspec).GetAsString());

    const auto itens = LerItens();
    // No destination to copy to is a wrong destination, not a source without templates.
    if (itens.empty())
        throw fw::EnParam(kDestinoDPDuplicarLctoProgEspec,
                          fmt::format("Empresa Destino: nenhuma empresa cadastrada, com filial, em \"{}\"",
                                      empresasDestino_));
    // Another run of this process on one of the destinations refuses this one before anything is written.
    for (const auto& item : itens)
        if (item.empresa != empresaOrigem_) TomarEmpresaDaExecucao(item.empresa);
    // Progress is measured in establishments, matching the single step Duplicar advances for each
    // item.
    Progresso().Iniciar(static_cast<std::int64_t>(itens.size()), kDeclDPDuplicarLctoProgEspec.caption);
    const auto inicio = fw::TempoInicio();
    // The source lines are read here, before the transaction opens and before a destination loses
    // its templates.
    const bool semProblemas = Duplicar(itens, LerLinhas());
    if (Cancelado()) {
        Msg(fw::TipoMensagem::Aviso, std::string(msg::VornSDuplicarLctoProgCancelado));
        Msg(fw::TipoMensagem::Aviso, std::string(msg::VornSDuplicarLctoProgCanceladoNadaSalvo));
    } else if (semProblemas) {
        Msg(fw::TipoMensagem::Sucesso, std::string(msg::VornSDuplicarLctoProgSucesso));
    } else {
        Msg(fw::TipoMensagem::Erro, std::string(msg::VornSDuplicarLctoProgComAvisos));
    }
    // Whole seconds split into hours, minutes and seconds: 3725 gives 3725 / 3600 = 1, 62 % 60 = 2
    // and 3725 % 60 = 5, shown as 01:02:05.
    const auto s = fw::TempoFinal(inicio) / 1000;
    Msg(fw::TipoMensagem::Informacao,
        fmt::format("Tempo decorrido: {:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60));
}

// The result is false when a line or destination was refused. An exception is a different outcome:
// it is reported and thrown on to the caller.
bool TVornDPDuplicarLctoProgEspec::Duplicar(const std::vector<Item>& itens,
                                            const std::vector<Linha>& linhas) {
    auto& con = GetSessao().GetConexao();
    contadorTotal_ = 0;
    bool semProblemas = true;
    // Templates each destination had at the start, and the lines written by this run.
    std::set<std::pair<int, int>> existentes;
    {
        const auto rs = con.ExecuteQuery(
            "SELECT DISTINCT CODIGOEMPRESA, CODIGOLCTOPROG FROM TABLCTOCTBPROGESPECDET WHERE 0 = 0" +
            fw::FilterInterval("CODIGOEMPRESA", empresasDestino_, fw::TipoFiltro::Numerico, true));
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            existentes.emplace(rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsInt());
    }
    // A line with estab 0 fits each establishment of a company but may be inserted only once. With
    // establishments 1 and 2, line (5, 800, 1) is written for the first and found here for the
    // second.
    std::set<std::tuple<int, int, int>> copiadas;
    std::set<int> empresasVistas;
    try {
        fw::Transacao transacao(con);
        for (const auto& item : itens) {
            // Asked once per establishment, so an item already begun is finished first. The
            // rollback also takes back the destinations completed earlier, and the return skips
            // the closing totals.
            if (Cancelado()) {
                transacao.Desfazer();
                return semProblemas;
            }
            const auto texto = fmt::format("{:04} - {} / {:04} - {}", item.empresa, item.nomeEmpresa,
                                           item.estab, item.nomeEstab);
            Progresso().Avancar(1, texto);
            // The node starts as a success and holds this establishment's messages below it;
            // MarcarFalha is called on it later if the item fails.
            const int no = MsgTree(fw::TipoMensagem::Sucesso, texto);
            const bool primeiroDaEmpresa = empresasVistas.insert(item.empresa).second;
            // The origin can be among the destinations, for instance inside a range. It gets one
            // error per source line and the run moves on. This test must stay ahead of the delete
            // below, which would otherwise remove the very templates being copied.
            if (item.empresa == empresaOrigem_) {
                for (std::size_t i = 0; i < linhas.size(); ++i)
                    MsgTree(fw::TipoMensagem::Erro,
                            item.apelido + std::string(msg::VornSDuplicarLctoProgDestinoIgualOrigem), no);
                ControleMensagem().MarcarFalha(no);
                semProblemas = false;
                continue;
            }
            // Only the first establishment of a company may trigger the delete. Repeated for the
            // second, it would remove the lines just copied for the first, and copiadas would keep
            // the shared ones from being written again.
            if (alterarDestino_ != kManterAnteriorDPDuplicarLctoProgEspec && primeiroDaEmpresa)
                ExcluirSelecionados(item.empresa);
            std::set<std::int64_t> contas;
            {
                const auto rs =
                    con.ExecuteQuery("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa",
                                     {Variant(item.empresa)});
                for (std::size_t i = 0; i < rs->RecordCount(); ++i)
                    contas.insert(rs->Valor(i, 0).AsInt64());
            }
            // Zero means that side of the line is empty, which is allowed; only an account that is
            // filled has to exist in the destination's chart.
            const auto temConta = [&](std::int64_t conta) { return conta == 0 || contas.contains(conta); };
            // Both start again at each establishment. contador holds the rows written for the
            // current template, its header included, and is set anew when the code changes.
            int codigoAnterior = 0;
            int contador = 0;
            bool escreveuNoItem = false;
            for (const auto& l : linhas) {
                if (l.estab != 0 && l.estab != item.estab) continue;
                if (item.usaPlanoPadrao && l.codigo <= kUltimoCodigoLctoProgPadrao) continue;
                // This comes before the keep rule, so a missing account is reported even for a
                // template that the destination already had and that would be left alone.
                if (!temConta(l.debito) || !temConta(l.credito)) {
                    MsgTree(fw::TipoMensagem::Aviso,
                            (escreveuNoItem ? item.apelido : texto) +
                                std::string(msg::VornSDuplicarLctoProgContaAusente),
                            no);
                    semProblemas = false;
                    continue;
                }
                if (alterarDestino_ == kManterAnteriorDPDuplicarLctoProgEspec &&
                    existentes.contains({item.empresa, l.codigo}))
                    continue;
                if (copiadas.contains({item.empresa, l.codigo, l.sequencia})) continue;
                const Variant destino(item.empresa), origem(empresaOrigem_), codigo(l.codigo);
                int escritos = 0;
                // Only a line that passed the tests gets here, so a template whose lines are all
                // skipped receives no header, and a skipped first line leaves the header to the
                // next one. The header may already exist, from an earlier establishment of this
                // company or from a template without lines; it is then kept and only lines are
                // added.
                if (l.codigo != codigoAnterior) {
                    const bool temCabecalho = GetSessao().SQL().PegarTemRegistro(
                        "TABLCTOCTBPROGESPEC", "CODIGOEMPRESA",
                        "CODIGOEMPRESA = :pEmpresa AND CODIGOLCTOPROG = :pCodigo", {destino, codigo});
                    contador =
                        temCabecalho
                            ? 0
                            : static_cast<int>(con.ExecuteDirect(kInserirCabecalhoDPDuplicarLctoProgEspec,
                                                                 {destino, origem, codigo}));
                    escritos += contador;
                    codigoAnterior = l.codigo;
                }
                const auto linha = static_cast<int>(con.ExecuteDirect(
                    kInserirLinhaDPDuplicarLctoProgEspec, {destino, origem, codigo, Variant(l.sequencia)}));
                contador += linha;
                escritos += linha;
                // Rows are counted, not templates. For a new template with two lines, the first
                // pass writes header and line, so escritos and contador are 2; the second writes
                // one row and contador becomes 3. The total grows by 3, and the message below
                // gives the running figure after each line.
                contadorTotal_ += escritos;
                copiadas.emplace(item.empresa, l.codigo, l.sequencia);
                escreveuNoItem = true;
                if (contador == 1) {
                    MsgTree(fw::TipoMensagem::Sucesso,
                            item.apelido + std::string(msg::VornSDuplicarLctoProgUmaRegra), no);
                } else if (contador == 0) {
                    // Happens when the header was already there and the insert selected nothing,
                    // as when the source line was removed after LerLinhas read it.
                    MsgTree(fw::TipoMensagem::Aviso,
                            item.apelido + std::string(msg::VornSDuplicarLctoProgNenhumaRegra), no);
                    ControleMensagem().MarcarFalha(no);
                    semProblemas = false;
                } else {
                    MsgTree(fw::TipoMensagem::Sucesso,
                            item.apelido +
                                fmt::format(fmt::runtime(msg::VornSDuplicarLctoProgRegras), contador),
                            no);
                }
            }
        }
        // The only commit: until here no destination's deletes or inserts are final.
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // The transaction object belongs to the try block, so it is already destroyed when this
        // message is sent. Throwing on keeps ExecutarProcesso from sending its closing messages.
        Msg(fw::TipoMensagem::Erro, std::string(msg::VornSDuplicarLctoProgErro) + e.what());
        throw;
    }
    if (contadorTotal_ == 0)
        Msg(fw::TipoMensagem::Aviso, std::string(msg::VornSDuplicarLctoProgNenhumRegistro));
    else if (contadorTotal_ == 1)
        Msg(fw::TipoMensagem::Informacao, std::string(msg::VornSDuplicarLctoProgUmRegistro));
    else
        Msg(fw::TipoMensagem::Informacao,
            fmt::format(fmt::runtime(msg::VornSDuplicarLctoProgRegistros), contadorTotal_));
    return semProblemas;
}

// One name constant feeds both the registration and the actions, so the two cannot drift apart.
static const fw::RegistrarClasse<TVornDPDuplicarLctoProgEspec> regDPDuplicarLctoProgEspec{
    kClasseDPDuplicarLctoProgEspec, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarLctoProgEspec, kClasseDPDuplicarLctoProgEspec)};

} // namespace vorn
