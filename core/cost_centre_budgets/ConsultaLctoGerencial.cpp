/*
 * Streams managerial entry lines, then closings, as rows of one shape pushed to the caller's
 * destination. One run object carries what both passes share: the rate cache, the row counters and
 * the connection. The history and user texts are loaded first, because the lines pass looks them
 * up in memory for each row. A stop requested during the lines also skips the closings. The
 * invalid-quotation flag is read last, once both passes have done their conversions.
 */
#include "core/cost_centre_budgets/ConsultaLctoGerencial.h"

#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/siblings/ControleCotacao.h"
#include "framework/siblings/TnApelidoEstab.h"

#include <fmt/format.h>

#include <map>
#include <unordered_map>
#include <utility>

namespace vorn {
namespace {

// Columns of the lines query, in select order.
enum ColunaConsultaLctoGer : std::size_t {
    // The values are positions in the select list built by Linhas, counted from 0: kClValor is 6,
    // the seventh column. Inserting or moving a column there requires the same change here.
    kClChave,
    kClCentro,
    kClNatureza,
    kClConta,
    kClData,
    kClNumero,
    kClValor,
    kClOrigemDado,
    kClEstab,
    kClOrigem,
    kClHist,
    kClCompl,
    kClUsuario,
    kClTrans,
    kClTipo,
};

// Null is handled by the caller. A code outside 1 to 3 gives an empty text and the row is still
// listed.
std::string TextoOrigemDadoGer(std::int64_t origem) {
    switch (origem) {
    case 1:
        return "Automático";
    case 2:
        return "Digitado";
    case 3:
        return "Importado";
    default:
        return {};
    }
}

// Serves a single run, since the counters and the stop flag are never reset. The parameters and
// the destination are held by reference and must outlive it.
class ExecucaoConsultaLctoGer {
public:
    ExecucaoConsultaLctoGer(fw::Conexao& con, const ParametrosConsultaLctoGer& p,
                            DestinoConsultaLctoGer& destino)
        : con_(con), p_(p), destino_(destino), cotacao_(con), apelidos_(con) {}

    ResultadoConsultaLctoGer Executar(const std::function<bool()>& prosseguir);

private:
    // A column name cannot be bound as a parameter, so one of two fixed names is spliced into the
    // SQL text.
    std::string ColunaValor() const { return p_.MoedaFuncional ? "VALORLCTOGERMOEDA" : "VALORLCTOGER"; }
    fw::Decimal Converter(const fw::Decimal& v, fw::Data data);
    void LerTextos();
    void Linhas(const std::function<bool()>& prosseguir);
    void Zeramentos(const std::function<bool()>& prosseguir);
    void Linha(const fw::Comando& cmd);
    void Emitir(const LinhaConsultaLctoGer& l);

    fw::Conexao& con_;
    const ParametrosConsultaLctoGer& p_;
    DestinoConsultaLctoGer& destino_;
    fw::ControleCotacao cotacao_;
    fw::TnApelidoEstab apelidos_;
    // Keyed by date alone, which is enough because the currency is fixed for the whole run.
    std::map<fw::Data, fw::Decimal> taxas_;
    std::unordered_map<std::int64_t, std::string> historicos_;
    std::unordered_map<std::int64_t, std::string> usuarios_;
    ResultadoConsultaLctoGer r_;
    // Set by Linhas when the caller asks to stop, and read by Executar to decide whether the
    // closings run.
    bool parado_ = false;
};

// A foreign currency without a functional-currency option converts each value at its own date's rate.
fw::Decimal ExecucaoConsultaLctoGer::Converter(const fw::Decimal& v, fw::Data data) {
    if (p_.CodigoMoeda == 0 || p_.MoedaFuncional) return v;
    auto it = taxas_.find(data);
    // The quotation is looked up once per distinct date. A zero rate is cached too, so a date
    // without a quotation is not asked for again.
    if (it == taxas_.end()) it = taxas_.emplace(data, cotacao_.DadosCotacao(p_.CodigoMoeda, data)).first;
    // A zero rate cannot divide, so the amount becomes zero and the row stays in the list. With a
    // rate of 5, 100.00 becomes 20.00.
    return it->second.IsZero() ? fw::Decimal() : v.Divide(it->second, 2);
}

void ExecucaoConsultaLctoGer::LerTextos() {
    // Reads both tables whole, which avoids a query per row later. Null descriptions are skipped,
    // so their codes behave as if not found.
    const auto ler = [&](const char* sql, auto& mapa) {
        auto rs = con_.ExecuteQuery(sql);
        for (; !rs->Eof(); rs->Next())
            if (!rs->Field(1).IsNull()) mapa.emplace(rs->Field(0).AsInt64(), rs->Field(1).AsString());
    };
    ler("select CODIGOHISTCTB, DESCRHISTCTB from HISTORICOCTB", historicos_);
    ler("select CODIGOUSUARIO, NOMEUSUARIO from USUARIO", usuarios_);
}

void ExecucaoConsultaLctoGer::Emitir(const LinhaConsultaLctoGer& l) {
    destino_.Acrescentar(l);
    ++r_.linhas;
}

void ExecucaoConsultaLctoGer::Linha(const fw::Comando& cmd) {
    const auto complemento = cmd.IsNull(kClCompl) ? std::string() : cmd.GetTexto(kClCompl);
    // A line rejected here leaves without being counted, whereas one hidden by the entry filter
    // below adds to filtrados.
    if (!ComplementoAceitoGer(p_, complemento)) return;
    const auto data = cmd.Valor(kClData).AsData();
    const auto origem = cmd.IsNull(kClOrigem) ? std::string() : cmd.GetTexto(kClOrigem);
    if (p_.FiltroLctoCtb && OcultoPeloFiltroLctoCtb(*p_.FiltroLctoCtb, data, origem)) {
        ++r_.filtrados;
        return;
    }
    // Just one of the two accounts gets filled: nature 1 puts it in ContaDeb, any other value in
    // ContaCred.
    LinhaConsultaLctoGer l;
    l.Data = data;
    if (!cmd.IsNull(kClNumero)) l.NumeroDcto = cmd.GetTexto(kClNumero);
    l.CodigoCentroCusto = cmd.GetInt64(kClCentro);
    (cmd.GetInt64(kClNatureza) == 1 ? l.ContaDeb : l.ContaCred) = cmd.GetInt64(kClConta);
    l.Valor = Converter(cmd.GetDecimal(kClValor), data);
    l.Chave = cmd.GetInt64(kClChave);
    if (!cmd.IsNull(kClEstab)) {
        l.CodigoEstab = static_cast<int>(cmd.GetInt64(kClEstab));
        l.ApelidoEstab = apelidos_.Apelido(p_.CodigoEmpresa, *l.CodigoEstab);
    }
    // Transaction 0 is treated like null and leaves the field empty.
    if (!cmd.IsNull(kClTrans) && cmd.GetInt64(kClTrans) != 0) l.Transacao = cmd.GetInt64(kClTrans);
    // Null or 0 means no known user. A code that is missing from the loaded map leaves the name
    // empty instead.
    if (cmd.IsNull(kClUsuario) || cmd.GetInt64(kClUsuario) == 0)
        l.Usuario = "Desconhecido";
    else if (const auto it = usuarios_.find(cmd.GetInt64(kClUsuario)); it != usuarios_.end())
        l.Usuario = fw::Capitalize(it->second);
    l.Origem = cmd.IsNull(kClOrigemDado) ? std::string() : TextoOrigemDadoGer(cmd.GetInt64(kClOrigemDado));
    if (!cmd.IsNull(kClHist))
        if (const auto it = historicos_.find(cmd.GetInt64(kClHist)); it != historicos_.end())
            l.Historico = fw::MontarHist(it->second, complemento);
    if (!cmd.IsNull(kClTipo)) l.TipoLancamento = cmd.GetTexto(kClTipo);
    Emitir(l);
}

void ExecucaoConsultaLctoGer::Linhas(const std::function<bool()>& prosseguir) {
    const auto valor = ColunaValor();
    // The same column fills both {0} places, so the value shown is the one tested against zero.
    // That test also drops null values, which is why Linha reads the amount without a null check.
    std::string sql = fmt::format(
        "select LG.CHAVELCTOCTB, LG.CODIGOCENTROCUSTO, LG.NATURLCTOCTB, LG.CONTACTB, LG.DATALCTOCTB, "
        "LC.NUMERODCTO, LG.{0} VALORLCTOGER, LG.ORIGEMDADO, LC.CODIGOESTAB, LC.CODIGOORIGLCTOCTB, "
        "LC.CODIGOHISTCTB, LC.COMPLHIST, LC.CODIGOUSUARIO, LC.TRANSCTB, LC.TIPOLANCAMENTO from LCTOGER LG "
        "inner join LCTOCTB LC on LG.CODIGOEMPRESA = LC.CODIGOEMPRESA and LG.CHAVELCTOCTB = "
        "LC.CHAVELCTOCTB where LC.CODIGOEMPRESA = :pEmpresa and LG.{0} <> 0{1}",
        valor, CondicoesLinhasGer(p_, "LG.", "LC."));
    // Names and values are gathered while the SQL grows, because the command can be prepared only
    // once its text is complete. Every condition added must put its parameter here.
    std::vector<std::pair<std::string, fw::Variant>> valores{{"pEmpresa", fw::Variant(p_.CodigoEmpresa)}};
    const auto comparar = [&](const char* coluna, const char* op, const char* nome, fw::Variant v) {
        sql += fmt::format(" and {} {} :{}", coluna, op, nome);
        valores.emplace_back(nome, std::move(v));
    };
    if (!p_.DataInicial.IsNull()) comparar("LC.DATALCTOCTB", ">=", "pDataIni", fw::Variant(p_.DataInicial));
    if (!p_.DataFinal.IsNull()) comparar("LC.DATALCTOCTB", "<=", "pDataFim", fw::Variant(p_.DataFinal));
    const auto numero = [&](const char* coluna, const char* op, const char* nome,
                            const std::optional<std::int64_t>& v) {
        if (v) comparar(coluna, op, nome, fw::Variant(*v));
    };
    numero("LC.CHAVELCTOCTB", ">=", "pChaveIni", p_.ChaveInicial);
    numero("LC.CHAVELCTOCTB", "<=", "pChaveFim", p_.ChaveFinal);
    numero("LC.TRANSCTB", ">=", "pTransIni", p_.TransInicial);
    numero("LC.TRANSCTB", "<=", "pTransFim", p_.TransFinal);
    // Each type gets its own parameter, so two types produce "in (:pTipo0, :pTipo1)".
    if (!p_.TiposLancamento.empty()) {
        std::string lista;
        for (std::size_t i = 0; i < p_.TiposLancamento.size(); ++i) {
            const auto nome = fmt::format("pTipo{}", i);
            lista += (i == 0 ? ":" : ", :") + nome;
            valores.emplace_back(nome, fw::Variant(p_.TiposLancamento[i]));
        }
        sql += " and LC.TIPOLANCAMENTO in (" + lista + ")";
    }
    // Within an entry the debit side first.
    sql += " order by LG.CHAVELCTOCTB, LG.NATURLCTOCTB desc, LG.CODIGOCENTROCUSTO, LG.CONTACTB";
    auto cmd = con_.Preparar(sql);
    for (const auto& [nome, v] : valores)
        cmd->Bind(nome, v);
    cmd->Abrir();
    while (cmd->Proximo()) {
        Linha(*cmd);
        // Asked after each row read, including those Linha rejected, so a long run of hidden lines
        // can still be interrupted. An empty function means never stop.
        if (prosseguir && !prosseguir()) {
            parado_ = true;
            break;
        }
    }
    cmd->Fechar();
}

// The closings of the period, listed whatever their value: they are not limited by the entries' filters.
void ExecucaoConsultaLctoGer::Zeramentos(const std::function<bool()>& prosseguir) {
    // Both tables are read through the same column names, so only the table name varies.
    std::string sql = fmt::format(
        "select CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER, VALORZERAGER from {} "
        "where CODIGOEMPRESA = :pEmpresa{}{}{}",
        p_.MoedaFuncional ? "ZERAMENTOGERMOEDA" : "ZERAMENTOGER",
        fw::FiltroInclusion("CONTACTB", p_.ContaCtb, fw::TipoFiltro::Numerico, true),
        fw::FiltroInclusion("CODIGOCENTROCUSTO", p_.CodCentroCusto, fw::TipoFiltro::Numerico, true),
        fw::FiltroInclusion("CODIGOESTAB", p_.CodEstab, fw::TipoFiltro::Numerico, true));
    if (!p_.DataInicial.IsNull()) sql += " and DATAZERAGER >= :pDataIni";
    if (!p_.DataFinal.IsNull()) sql += " and DATAZERAGER <= :pDataFim";
    sql += " order by DATAZERAGER, CODIGOCENTROCUSTO, CONTACTB, CODIGOESTAB";
    auto cmd = con_.Preparar(sql);
    cmd->Bind("pEmpresa", p_.CodigoEmpresa);
    // These tests must mirror the ones that added the conditions, so that a parameter is bound
    // exactly when the SQL mentions it.
    if (!p_.DataInicial.IsNull()) cmd->Bind("pDataIni", p_.DataInicial);
    if (!p_.DataFinal.IsNull()) cmd->Bind("pDataFim", p_.DataFinal);
    cmd->Abrir();
    while (cmd->Proximo()) {
        // Columns are read by their position in the select above. Chave stays 0 and the document
        // number, user and entry type stay empty, since the query reads no journal entry.
        LinhaConsultaLctoGer l;
        l.Data = cmd->Valor(1).AsData();
        l.CodigoCentroCusto = cmd->GetInt64(2);
        (cmd->GetInt64(4) == 1 ? l.ContaDeb : l.ContaCred) = cmd->GetInt64(3);
        // A null closing value counts as zero, and the conversion uses the rate of the closing
        // date.
        l.Valor = Converter(cmd->IsNull(5) ? fw::Decimal() : cmd->GetDecimal(5), l.Data);
        if (!cmd->IsNull(0)) l.CodigoEstab = static_cast<int>(cmd->GetInt64(0));
        l.Origem = "Automático";
        l.Historico = "Zeramento Gerencial";
        Emitir(l);
        // Leaving the loop is enough here, with no flag to set, because no further pass follows.
        if (prosseguir && !prosseguir()) break;
    }
    cmd->Fechar();
}

ResultadoConsultaLctoGer ExecucaoConsultaLctoGer::Executar(const std::function<bool()>& prosseguir) {
    LerTextos();
    Linhas(prosseguir);
    if (!parado_) Zeramentos(prosseguir);
    r_.cotacaoInvalida = cotacao_.CotacaoInvalida();
    return r_;
}

} // namespace

ResultadoConsultaLctoGer GerarConsultaLctoGer(fw::Conexao& con, const ParametrosConsultaLctoGer& p,
                                              DestinoConsultaLctoGer& destino,
                                              const std::function<bool()>& prosseguir) {
    return ExecucaoConsultaLctoGer(con, p, destino).Executar(prosseguir);
}

} // namespace vorn
