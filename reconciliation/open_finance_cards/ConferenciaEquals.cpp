/*
 * Compares card sales, receipts or advances with the journal entries made from them, creates the
 * missing entries and deletes them again. Carregar comes first: it keeps the parameters and fills
 * the card rows, their entries and the totals of both, and Gerar and Excluir take positions in
 * those lists. Gerar sends the open rows in chunks through table choice, entry building, key
 * drawing, saving and linking, inside one transaction with savepoints. The relation table ties an
 * entry to its card row, and CONCILIADO on the card row says whether entries exist. Neither Gerar
 * nor Excluir refreshes the lists, so Carregar must run again before they are used further.
 */
#include "reconciliation/open_finance_cards/ConferenciaEquals.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ChavesSaldosEmLote.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/ChaveTexto.h"
#include "framework/base/Log.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/AberturaLeitura.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kTagConferenciaEquals = "ConciliacaoCartao";
// The value rules that LerTabelasEquals accepts: this one posts the net amount, the next one the
// fee. Table lines with another rule are not read and so make no entry here.
constexpr const char* kRegraLiquidoEquals = "vlrContabil";
constexpr const char* kRegraTaxaEquals = "vlrTaxaCart";
// Card rows written in one savepoint and one apply of their entries.
constexpr std::size_t kLinhasPorSavepointEquals = 300;

// What differs between sales, receipts and advances: data, not code paths.
struct VarianteConferenciaEquals {
    TipoMovimentoEquals tipo;
    // First character of the row id, so a sale and an advance with equal key values still get
    // different ids.
    const char* letra;
    // The card rows with their CONCILIADO flag are in `tabela`; `relacao` repeats their key
    // columns beside the CHAVELCTOCTB of an entry. Both names go straight into SQL text, so they
    // must stay constants.
    const char* tabela;
    const char* relacao;
    const char* descricao;
    // The brand and payment form are part of the row's key (not for advances).
    bool porBandeira;
    // Category, transaction and sequence too (receipts).
    bool porSequencia;
};

constexpr VarianteConferenciaEquals kVariantesConferenciaEquals[] = {
    {TipoMovimentoEquals::Vendas, "V", "VENDASEQUALS", "VENDASEQUALSCTB", "Venda(s) ", true, false},
    {TipoMovimentoEquals::Recebimentos, "R", "RECEBIMENTOEQUALS", "RECEBIMENTOEQUALSCTB", "Recebimento(s) ",
     true, true},
    {TipoMovimentoEquals::Antecipacao, "A", "ANTECIPACAOEQUALS", "ANTECIPACAOEQUALSCTB", "Antecipação(s) ",
     false, false}};

// The reference points into the constant array, so GeracaoLinhaEquals can hold it for a whole run.
// A kind without a row in the array raises.
const VarianteConferenciaEquals& VarianteEquals(TipoMovimentoEquals tipo) {
    for (const auto& v : kVariantesConferenciaEquals)
        if (v.tipo == tipo) return v;
    throw fw::ENError("Tipo de movimento inválido.");
}

std::string TextoEquals(const Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

// Null and 0 become the same value. In the configuration rows 0 stands for any brand, payment form
// or bank, so a null there matches anything too.
int InteiroEquals(const Variant& v) {
    return v.IsNull() ? 0 : v.AsInt();
}

// Accounts need 64 bits. A null becomes 0, which the entry building reads as no account on that
// side.
std::int64_t ContaEquals(const Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}

// "000123" gives "123" and "0000" gives an empty text. Applied to the account of a card row before
// it is shown or compared with the configuration.
std::string SemZerosEsquerdaEquals(const std::string& texto) {
    const auto inicio = texto.find_first_not_of('0');
    return inicio == std::string::npos ? std::string() : texto.substr(inicio);
}

// "NET|SALE" becomes "NETSALE". It runs before the sides are joined, so two complements that
// differ by a bar alone count as equal.
std::string SemBarrasEquals(std::string texto) {
    texto.erase(std::remove(texto.begin(), texto.end(), '|'), texto.end());
    return texto;
}

// Each row of a query as it is stepped, read by the caller from the driver by column type: the conference
// keeps its rows in its own form, so neither a row set nor a row of values is made. It keeps every row: on
// PostgreSQL they come in one result.
template <class F>
void ParaCadaLinhaEquals(fw::Conexao& con, const std::string& sql, const std::vector<Variant>& valores,
                         F&& lerLinha) {
    // The command is alive inside this function alone and moves on with Proximo, so `lerLinha`
    // must copy what it wants to keep. The values are matched to the placeholders by position.
    const auto cmd = fw::ExecutarSQLInteiro(con, sql, valores);
    while (cmd->Proximo())
        lerLinha(std::as_const(*cmd));
}

// Narrows to int, which fits the codes and flags read this way. Entry keys and accounts are read
// with GetInt64 directly.
int InteiroEquals(const fw::Comando& c, std::size_t i) {
    return static_cast<int>(c.GetInt64(i));
}

// Dates and decimals as the driver types them (a decimal with its column's scale).
fw::Data DataEquals(const fw::Comando& c, std::size_t i) {
    // A null date becomes the default date, and below a null decimal becomes zero, so the totals
    // can add the columns without testing them.
    return c.IsNull(i) ? fw::Data() : c.Valor(i).AsData();
}

fw::Decimal DecimalEquals(const fw::Comando& c, std::size_t i) {
    return c.IsNull(i) ? fw::Decimal() : c.Valor(i).AsDecimal();
}

// The first values of every read: company, operator, period.
std::vector<Variant> ValoresPeriodoEquals(const TConferenciaDadosEqualsParams& p) {
    // The order follows :e, :o, :i and :f in the queries. A brand filter comes last in the SQL, so
    // its value is appended after these four.
    return {Variant(p.CodigoEmpresa), Variant(p.CodigoOperadora), Variant(p.DataInicial),
            Variant(p.DataFinal)};
}

// Only the columns the kind has, in the order LinhaDaConsultaEquals reads them; the others stay at their
// defaults (0, empty).
std::string SqlLinhasCartaoEquals(const VarianteConferenciaEquals& v, bool filtraBandeira) {
    // The select has 13 columns for sales, 19 for receipts and 8 for advances. Adding or moving
    // one here needs the same change at the same place in LinhaDaConsultaEquals, which reads by
    // position and would otherwise take one value for another without an error.
    const bool recebimentos = v.tipo == TipoMovimentoEquals::Recebimentos;
    std::string colunas;
    std::string juncoes;
    if (v.porBandeira) {
        colunas += "T.CODIGOBANDEIRA, T.TIPOVENDA, ";
        // Left joins, so a row whose brand or payment form is not registered is still listed and
        // counted in the totals, with no name.
        juncoes = " left join BANDEIRAEQUALS B on B.CODIGOBANDEIRA = T.CODIGOBANDEIRA left join "
                  "FORMAPAGAMENTOEQUALS F on F.CODIGOPAGAMENTO = T.TIPOVENDA";
    }
    if (recebimentos) {
        colunas += "T.CATEGORIA, T.TRANSACAO, T.SEQ, T.CODIGOBANCO, T.AGENCIA, T.CONTACORRENTE, ";
        juncoes += " left join BANCO K on K.CODIGOBANCO = T.CODIGOBANCO";
    }
    if (v.porBandeira) colunas += "B.NOMEBANDEIRA, F.NOMEPAGAMENTO, ";
    if (recebimentos) colunas += "K.NOMEBANCO, ";
    // Advances have their net worked out in the query: VALOR 100.00 and TAXA 3.00 give 97.00.
    // Sales and receipts bring the stored VALORLIQUIDO.
    colunas += v.tipo == TipoMovimentoEquals::Antecipacao ? "T.VALOR, T.TAXA, T.VALOR - T.TAXA, "
                                                          : "T.VALORBRUTO, T.TAXA, T.VALORLIQUIDO, ";
    if (v.tipo == TipoMovimentoEquals::Vendas) colunas += "T.DIVERGENTE, ";
    // The brand condition needs a table with CODIGOBANDEIRA. Carregar sets the brand to 0 for
    // advances, so it is not added for them.
    return fmt::format("select T.CODIGOEMPRESA, T.CODIGOESTAB, T.DATALCTOFIS, T.CODIGOOPERADORA, {}"
                       "T.CONCILIADO from {} T{} where T.CODIGOEMPRESA = :e and T.CODIGOOPERADORA = :o and "
                       "T.DATALCTOFIS between :i and :f{} order by T.DATALCTOFIS, T.CODIGOESTAB{}",
                       colunas, v.tabela, juncoes, filtraBandeira ? " and T.CODIGOBANDEIRA = :b" : "",
                       v.porSequencia  ? ", T.CODIGOBANDEIRA, T.TIPOVENDA, T.SEQ"
                       : v.porBandeira ? ", T.CODIGOBANDEIRA, T.TIPOVENDA"
                                       : "");
}

LinhaCartaoEquals LinhaDaConsultaEquals(const VarianteConferenciaEquals& v, const fw::Comando& c) {
    const bool recebimentos = v.tipo == TipoMovimentoEquals::Recebimentos;
    // One running position walks the columns, and its branches test the same conditions in the
    // same order as the select. In a sale the gross is at position 8; in an advance, without brand
    // and names, it is at 4.
    std::size_t i = 0;
    LinhaCartaoEquals l;
    l.empresa = InteiroEquals(c, i++);
    l.estab = InteiroEquals(c, i++);
    l.data = DataEquals(c, i++);
    l.operadora = InteiroEquals(c, i++);
    if (v.porBandeira) {
        l.bandeira = InteiroEquals(c, i++);
        l.tipoVenda = InteiroEquals(c, i++);
    }
    if (recebimentos) {
        l.categoria = InteiroEquals(c, i++);
        l.transacao = InteiroEquals(c, i++);
        l.seq = InteiroEquals(c, i++);
        l.banco = InteiroEquals(c, i++);
        l.agencia = c.GetTexto(i++);
        l.contaCorrente = c.GetTexto(i++);
    }
    if (v.porBandeira) {
        l.nomeBandeira = c.GetTexto(i++);
        l.descTipoVenda = c.GetTexto(i++);
    }
    if (recebimentos) l.nomeBanco = c.GetTexto(i++);
    l.bruto = DecimalEquals(c, i++);
    l.taxa = DecimalEquals(c, i++);
    l.liquido = DecimalEquals(c, i++);
    if (v.tipo == TipoMovimentoEquals::Vendas) l.diferenca = InteiroEquals(c, i++);
    l.conciliado = InteiroEquals(c, i);
    return l;
}

// A payment-form configuration row of sales or receipts, or the advances' row.
struct CfgConferenciaEquals {
    // Brand, payment form and bank at 0 and an empty branch match any card row. The current
    // account has no such wildcard.
    int bandeira = 0;
    int pagamento = 0;
    int banco = 0;
    std::string agencia;
    std::string contaCorrente;
    int tabela = 0;
};

// A line of an accounting table: one side of an entry and where its value comes from.
struct LinhaTabelaEquals {
    // 1 puts the account on the debit side and -1 on the credit side.
    int natureza = 0;
    std::int64_t conta = 0;
    int historico = 0;
    std::string complemento;
    // True takes the value from the card row's fee, false from its net amount.
    bool taxa = false;
};

// An entry to write: one side or both, after the lines of one table were joined.
struct LctoGerarEquals {
    // 0 means the entry has no account on that side; it is saved as null.
    std::int64_t contaDeb = 0;
    std::int64_t contaCred = 0;
    int historico = 0;
    std::string complemento;
    fw::Decimal valor;
    // 1 for the fee and 0 for the net amount. It is stored in the relation row, and CarregarTotais
    // uses it to tell the two apart.
    int origem = 0;
};

// The configuration rows of the company, operator and establishment, the most specific first.
std::vector<CfgConferenciaEquals> LerCfgEquals(fw::Conexao& con, TipoMovimentoEquals tipo, int empresa,
                                               int estab, int operadora) {
    // Constants stand in for the columns a kind does not have, so the three selects give the same
    // six positions to the single reading loop below.
    std::string sql;
    switch (tipo) {
    case TipoMovimentoEquals::Vendas:
        sql = "select CODIGOBANDEIRA, CODIGOPAGAMENTO, 0, '', '', CODIGOTABCTBFIS from CFGVENDASEQUALSDET";
        break;
    case TipoMovimentoEquals::Recebimentos:
        sql = "select CODIGOBANDEIRA, CODIGOPAGAMENTO, CODIGOBANCO, AGENCIA, CONTACORRENTE, CODIGOTABCTBFIS "
              "from CFGRECEBIMENTOEQUALSDET";
        break;
    case TipoMovimentoEquals::Antecipacao:
        sql = "select 0, 0, 0, '', '', CODIGOTABCTBFISANTE from CFGANTECIPACAOEQUALS";
        break;
    }
    sql += " where CODIGOEMPRESA = :e and CODIGOESTAB = :f and CODIGOOPERADORA = :o";
    // Descending order puts the wildcard 0 last, and the brand weighs more than the payment form.
    // A sale of brand 3 and form 2 that matches both (3, 0) and (0, 2) meets (3, 0) first.
    // EscolherTabela relies on this when it takes the first match for sales.
    if (tipo != TipoMovimentoEquals::Antecipacao)
        sql += " order by CODIGOBANDEIRA desc, CODIGOPAGAMENTO desc";
    std::vector<CfgConferenciaEquals> cfg;
    const auto rs = con.ExecuteQuery(sql, {Variant(empresa), Variant(estab), Variant(operadora)});
    for (const auto& l : rs->Linhas())
        cfg.push_back({.bandeira = InteiroEquals(l[0]),
                       .pagamento = InteiroEquals(l[1]),
                       .banco = InteiroEquals(l[2]),
                       .agencia = TextoEquals(l[3]),
                       .contaCorrente = TextoEquals(l[4]),
                       .tabela = InteiroEquals(l[5])});
    return cfg;
}

// Reads the company's tables once, so the rows of a run share them without further queries. The
// lines of a table stay in rule and SEQ order, which is also the order in which their entries are
// built and joined.
std::map<int, std::vector<LinhaTabelaEquals>> LerTabelasEquals(fw::Conexao& con, int empresa) {
    std::map<int, std::vector<LinhaTabelaEquals>> tabelas;
    const auto rs = con.ExecuteQuery(
        "select CODIGOTABCTBFIS, NATURLCTOCTB, CONTACTB, CODIGOHISTCTB, COMPLHISTCTB, REGRAVALORLCTOCTB from "
        "TABELACTBFISLCTOCTB where CODIGOEMPRESA = :e and REGRAVALORLCTOCTB in (:liquido, :taxa) order by "
        "CODIGOTABCTBFIS, REGRAVALORLCTOCTB, SEQ",
        {Variant(empresa), Variant(kRegraLiquidoEquals), Variant(kRegraTaxaEquals)});
    // A table without a usable line gets no key in the map. Partes then answers an empty list and
    // Preparar refuses the card row.
    for (const auto& l : rs->Linhas())
        tabelas[l[0].AsInt()].push_back({.natureza = InteiroEquals(l[1]),
                                         .conta = ContaEquals(l[2]),
                                         .historico = InteiroEquals(l[3]),
                                         .complemento = TextoEquals(l[4]),
                                         .taxa = TextoEquals(l[5]) == kRegraTaxaEquals});
    return tabelas;
}

// Lines of one table that share history, value and complement and stand on opposite sides make one entry
// with both accounts; the others stay one-sided.
std::vector<LctoGerarEquals> JuntarLadosEquals(const std::vector<LctoGerarEquals>& partes) {
    // Takes the parts in order and looks for an earlier one-sided entry to complete. A debit of
    // 97.00 and a credit of 97.00 with equal history and complement become one entry; a second
    // credit of 97.00 finds that entry already full and stays alone.
    std::vector<LctoGerarEquals> juntos;
    for (const auto& p : partes) {
        const bool debito = p.contaDeb != 0;
        const bool credito = p.contaCred != 0;
        // Looks for a partner only when the part has exactly one side. The search below likewise
        // accepts only an entry that has one side and lacks this one, so an account already set is
        // not overwritten.
        if (debito != credito) {
            const auto par = std::find_if(juntos.begin(), juntos.end(), [&](const LctoGerarEquals& j) {
                return j.historico == p.historico && j.valor == p.valor && j.complemento == p.complemento &&
                       (debito ? j.contaDeb == 0 : j.contaCred == 0) &&
                       (j.contaDeb != 0 || j.contaCred != 0) && !(j.contaDeb != 0 && j.contaCred != 0);
            });
            if (par != juntos.end()) {
                if (debito) par->contaDeb = p.contaDeb;
                if (credito) par->contaCred = p.contaCred;
                continue;
            }
        }
        // No partner yet: the part is kept as it is, and a later part may still complete it.
        juntos.push_back(p);
    }
    return juntos;
}

std::string DescricaoLinhaEquals(const LinhaCartaoEquals& l) {
    return fmt::format("({} | {} | {})", l.data.ToString(), l.nomeBandeira, l.bruto.ToStringBR(2));
}

// For a database error the driver's text goes to the log and the user gets the framework's
// wording. Other exceptions carry a message already meant for the user.
std::string MensagemErroEquals(const std::exception& e) {
    if (const auto* banco = dynamic_cast<const fw::EBancoDados*>(&e)) {
        fw::Log::Erro("Lançamento de cartão recusado pelo banco de dados: {}", banco->TextoDriver());
        return fw::TextoErroBDParaUsuario(*banco);
    }
    return e.what();
}

// The card row's own key columns, for its relation rows and its flag.
struct ChaveLinhaEquals {
    std::string condicao;
    std::vector<Variant> valores;
};

// The condition fits the card table and the relation table alike, since both name the key columns
// the same. Values are added in the order of their placeholders. For a receipt the key has nine
// columns, for a sale six and for an advance four.
ChaveLinhaEquals ChaveDaLinhaEquals(const VarianteConferenciaEquals& v, const LinhaCartaoEquals& l) {
    ChaveLinhaEquals c{
        "CODIGOEMPRESA = :e and CODIGOESTAB = :f and DATALCTOFIS = :d and CODIGOOPERADORA = :o",
        {Variant(l.empresa), Variant(l.estab), Variant(l.data), Variant(l.operadora)}};
    if (v.porBandeira) {
        c.condicao += " and CODIGOBANDEIRA = :b and TIPOVENDA = :t";
        c.valores.insert(c.valores.end(), {Variant(l.bandeira), Variant(l.tipoVenda)});
    }
    if (v.porSequencia) {
        c.condicao += " and CATEGORIA = :c and TRANSACAO = :n and SEQ = :s";
        c.valores.insert(c.valores.end(), {Variant(l.categoria), Variant(l.transacao), Variant(l.seq)});
    }
    return c;
}

// A card row of a chunk, with its entries and their keys once prepared, or why it was refused.
struct LinhaPreparadaEquals {
    // Points into the rows loaded by Carregar, so that list must not change while a run goes on.
    const LinhaCartaoEquals* linha = nullptr;
    std::vector<LctoGerarEquals> lctos;
    // Parallel to `lctos`, one key for an entry. Empty when nothing was reserved, and then
    // Escrever draws the keys itself.
    std::vector<std::int64_t> chaves;
    // Set means refused: the row is reported and not counted as generated.
    std::optional<std::string> erro;
};

// One card row's entries, written in the run's transaction.
class GeracaoLinhaEquals {
public:
    GeracaoLinhaEquals(fw::Sessao& sessao, const VarianteConferenciaEquals& variante,
                       const TConferenciaDadosEqualsParams& params, ModuloLctoConciliacaoBancaria& modulo,
                       const std::map<int, std::vector<LinhaTabelaEquals>>& tabelas)
        : sessao_(sessao), variante_(variante), params_(params), modulo_(modulo), tabelas_(tabelas) {}

    // The row's entries, joined from its accounting table; raises when the row has none.
    std::vector<LctoGerarEquals> Preparar(const LinhaCartaoEquals& linha) {
        // Nothing is written at this stage, so a row without configuration or usable lines is
        // refused before it has taken keys or touched the module.
        const auto tabela = EscolherTabela(linha);
        auto lctos = JuntarLadosEquals(Partes(linha, tabela));
        if (lctos.empty())
            throw fw::ENError(
                fmt::format("A tabela contábil {} não tem linhas de valor para esta linha.", tabela));
        return lctos;
    }

    // One row's entries saved, then its relation rows and flag; keys drawn here when none are given.
    void Gerar(const LinhaCartaoEquals& linha, const std::vector<LctoGerarEquals>& lctos,
               const std::vector<std::int64_t>& chavesDadas) {
        // The order matters: entries go into the module, the module saves them and tells which
        // keys it changed, and the relation rows are then written with the final keys. The caller
        // holds the savepoint that undoes the three steps together.
        auto chaves = Escrever(linha, lctos, chavesDadas);
        Relacionar(linha, ChavesGravadas(modulo_.Gravar(), linha, std::move(chaves)));
    }

    // Several rows' entries saved in one apply, then the relation rows and flags of each.
    void GerarJuntas(const std::vector<const LinhaPreparadaEquals*>& linhas) {
        // One key list for a row, at the same position as in `linhas`; the loop after the save
        // depends on that.
        std::vector<std::vector<std::pair<std::int64_t, int>>> chaves;
        chaves.reserve(linhas.size());
        for (const auto* p : linhas)
            chaves.push_back(Escrever(*p->linha, p->lctos, p->chaves));
        // One save for the entries of the whole chunk. An error is not caught here: it reaches the
        // caller, whose savepoint takes back the chunk.
        const auto trocadas = modulo_.GravarSemSavepointPorLinha();
        for (std::size_t i = 0; i < linhas.size(); ++i)
            Relacionar(*linhas[i]->linha, ChavesGravadas(trocadas, *linhas[i]->linha, std::move(chaves[i])));
    }

private:
    // The configuration is narrowed step by step until one accounting table is left. Advances take
    // their single kind of row, sales the most specific match, and receipts must also be clear
    // about the bank account. When no choice can be made the row is refused with a message that
    // leads to the configuration.
    int EscolherTabela(const LinhaCartaoEquals& l) {
        const auto& cfg = Cfg(l);
        // Only builds the error; the places that need it throw it. Receipts name the bank details,
        // as those are what the missing relationship is about.
        const auto semCfg = [&] {
            if (variante_.tipo == TipoMovimentoEquals::Recebimentos)
                return fw::ENError(fmt::format(
                    "Relacionamento, {}, Banco {}, Ag {}, CC {} não informado. Acesse: Configurações > "
                    "Relacionamento Recebimento. Adicione um novo relacionamento para estes dados bancários.",
                    l.descTipoVenda, l.banco, l.agencia, l.contaCorrente));
            return fw::ENError(
                std::string(variante_.descricao) +
                "sem relacionamento de conta contábil. Acesse a opção de Configurações e informe "
                "as Tabelas Contábeis.");
        };
        if (variante_.tipo == TipoMovimentoEquals::Antecipacao) {
            if (cfg.empty()) throw semCfg();
            return cfg.front().tabela;
        }
        // Keeps the order of LerCfgEquals, most specific first. A configuration with brand 0 and
        // form 2 passes for form 2 of any brand.
        std::vector<const CfgConferenciaEquals*> passam;
        for (const auto& c : cfg)
            if ((c.bandeira == 0 || c.bandeira == l.bandeira) &&
                (c.pagamento == 0 || c.pagamento == l.tipoVenda))
                passam.push_back(&c);
        if (passam.empty()) throw semCfg();
        // Sales have no bank details to compare, so the order of the query decides.
        if (variante_.tipo == TipoMovimentoEquals::Vendas) return passam.front()->tabela;
        // With a single candidate and at most one receiving account in the period there is nothing
        // to tell apart, and the candidate's bank details are not compared.
        if (passam.size() == 1 && ContasRecebimento(l) < 2) return passam.front()->tabela;
        // Several rows or several accounts: the row's bank, branch and account tell them apart.
        std::vector<const CfgConferenciaEquals*> conta;
        // Bank 0 and an empty branch accept anything, while the current account must be equal. The
        // card row's account has already lost its leading zeros here.
        for (const auto* c : passam)
            if ((c->banco == 0 || c->banco == l.banco) && (c->agencia.empty() || c->agencia == l.agencia) &&
                c->contaCorrente == l.contaCorrente)
                conta.push_back(c);
        // Two matches are refused just as none is. Unlike sales, receipts do not fall back on the
        // order, so an entry is not posted to one of two possible bank accounts by chance.
        if (conta.size() != 1) throw semCfg();
        return conta.front()->tabela;
    }

    // The establishment's configuration rows, read once per run.
    const std::vector<CfgConferenciaEquals>& Cfg(const LinhaCartaoEquals& l) {
        const auto chave = std::make_pair(l.empresa, l.estab);
        // Keyed by company and establishment alone, because kind and operator are fixed for the
        // run. The returned reference stays valid while other establishments are added, as
        // std::map does not move its elements.
        auto it = cfg_.find(chave);
        if (it == cfg_.end())
            it = cfg_.emplace(chave, LerCfgEquals(sessao_.GetConexao(), variante_.tipo, l.empresa, l.estab,
                                                  params_.CodigoOperadora))
                     .first;
        return it->second;
    }

    // The current accounts that received the operator's receipts in the period, counted once per
    // establishment.
    int ContasRecebimento(const LinhaCartaoEquals& l) {
        const auto chave = std::make_pair(l.empresa, l.estab);
        if (const auto it = contas_.find(chave); it != contas_.end()) return it->second;
        // The right side is evaluated first, so a read that raises leaves no entry behind and the
        // count is not remembered as 0.
        return contas_[chave] = LerContasRecebimento(l);
    }

    int LerContasRecebimento(const LinhaCartaoEquals& l) {
        // Counts different bank, branch and account combinations in the loaded period, whatever
        // their brand. Three receipts in one account count 1; a fourth in another account makes it
        // 2, and bank details are then compared.
        const auto rs = sessao_.GetConexao().ExecuteQuery(
            "select count(*) from (select distinct CODIGOBANCO, AGENCIA, CONTACORRENTE from "
            "RECEBIMENTOEQUALS "
            "where CODIGOEMPRESA = :e and CODIGOESTAB = :f and CODIGOOPERADORA = :o and DATALCTOFIS between "
            ":i and :d) C",
            {Variant(l.empresa), Variant(l.estab), Variant(params_.CodigoOperadora),
             Variant(params_.DataInicial), Variant(params_.DataFinal)});
        return rs->Valor(0, 0).AsInt();
    }

    std::vector<LctoGerarEquals> Partes(const LinhaCartaoEquals& l, int tabela) const {
        // With net 97.00 and fee 3.00, a table with a debit and a credit line for each rule gives
        // four one-sided parts: two of 97.00 with origin 0 and two of 3.00 with origin 1.
        // JuntarLadosEquals can then make two entries of them.
        std::vector<LctoGerarEquals> partes;
        const auto linhas = tabelas_.find(tabela);
        // An unknown table is not an error here; Preparar raises on the empty result.
        if (linhas == tabelas_.end()) return partes;
        for (const auto& t : linhas->second) {
            // No fee, no fee lines.
            if (t.taxa && l.taxa <= fw::Decimal()) continue;
            // The amount is posted without its sign, so the side comes from the nature of the
            // table line alone.
            partes.push_back({.contaDeb = t.natureza == 1 ? t.conta : 0,
                              .contaCred = t.natureza == -1 ? t.conta : 0,
                              .historico = t.historico,
                              .complemento = SemBarrasEquals(t.complemento),
                              .valor = (t.taxa ? l.taxa : l.liquido).Abs(),
                              .origem = t.taxa ? 1 : 0});
        }
        return partes;
    }

    // Appends the entries to the module, with the keys given or drawn here; answers each one's key with its
    // origin.
    std::vector<std::pair<std::int64_t, int>> Escrever(const LinhaCartaoEquals& l,
                                                       const std::vector<LctoGerarEquals>& lctos,
                                                       const std::vector<std::int64_t>& chavesDadas) {
        auto& con = sessao_.GetConexao();
        // Company and date are set from this row before GetEhOpSPEDCtb is asked, because the
        // control object is obtained from the session and may hold those of another row.
        auto& sped = fw::ControleSPEDContabil(sessao_);
        sped.SetCodigoEmpresa(l.empresa);
        sped.SetDataFinal(l.data);
        const bool comTransacao = sped.GetEhOpSPEDCtb();
        auto& ds = modulo_.Modulo().CDS();
        // Reserved keys are used only when their number fits the entries. A row with two entries
        // and no reserved keys draws two here.
        const auto novas =
            chavesDadas.size() == lctos.size()
                ? chavesDadas
                : ProximasChavesLctoCtb(con, l.empresa, static_cast<std::int64_t>(lctos.size()));
        std::vector<std::pair<std::int64_t, int>> chaves;
        for (std::size_t i = 0; i < lctos.size(); ++i) {
            const auto& lcto = lctos[i];
            const auto chave = novas[i];
            const auto conta = [](std::int64_t c) {
                return c != 0 ? Variant(static_cast<long long>(c)) : Variant();
            };
            ds.Append();
            try {
                const auto definir = [&ds](const char* campo, const Variant& v) {
                    ds.FieldByName(campo).SetValue(v);
                };
                definir("CODIGOEMPRESA", Variant(l.empresa));
                definir("CHAVELCTOCTB", Variant(static_cast<long long>(chave)));
                // Operator 5 and brand 3 give "EO5B3". An advance has no brand and ends in B0.
                definir("CHAVEORIGEM", Variant(fmt::format("EO{}B{}", params_.CodigoOperadora, l.bandeira)));
                definir("CODIGOESTAB", Variant(l.estab));
                definir("VALORLCTOCTB", Variant(lcto.valor));
                definir("DATALCTOCTB", Variant(l.data));
                definir("TIPOLANCAMENTO", Variant("LN"));
                definir("CODIGOORIGLCTOCTB", Variant("CC"));
                if (lcto.historico != 0) definir("CODIGOHISTCTB", Variant(lcto.historico));
                // An empty complement is saved as null, and so is an account of 0 in the two lines
                // that follow.
                definir("COMPLHIST", lcto.complemento.empty() ? Variant() : Variant(lcto.complemento));
                definir("CONTACTBDEB", conta(lcto.contaDeb));
                definir("CONTACTBCRED", conta(lcto.contaCred));
                // A transaction number is taken only when the control asks for it, and a new one
                // for each entry, so entries of one card row do not share it.
                if (comTransacao)
                    definir("TRANSCTB",
                            Variant(static_cast<long long>(fw::PegarProximaTransacao(con, l.empresa))));
                ds.Post();
            } catch (...) {
                // The half-filled record is dropped before the error goes on; otherwise the
                // dataset would still be in edit mode when the next row appends.
                if (ds.EmEdicao()) ds.Cancel();
                throw;
            }
            // Added after Post, so the list names only entries that the dataset accepted.
            chaves.emplace_back(chave, lcto.origem);
        }
        return chaves;
    }

    // The keys as stored: the module gives an entry another key when the one drawn was taken meanwhile.
    static std::vector<std::pair<std::int64_t, int>>
    ChavesGravadas(const std::map<std::pair<int, std::int64_t>, std::int64_t>& trocadas,
                   const LinhaCartaoEquals& linha, std::vector<std::pair<std::int64_t, int>> chaves) {
        // If key 500 was drawn and the entry was saved as 512, the relation row must carry 512, or
        // the join in CarregarLctos would not find the entry. Keys missing from the map were kept
        // as drawn.
        for (auto& c : chaves)
            if (const auto t = trocadas.find({linha.empresa, c.first}); t != trocadas.end())
                c.first = t->second;
        return chaves;
    }

    // The relation insert, prepared once per run.
    fw::Comando& InsertRelacao() {
        // The column list depends on the kind alone, which is fixed for the run, so one prepared
        // command serves all its rows.
        if (insertRelacao_) return *insertRelacao_;
        std::string colunas =
            "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, ORIGEM, CHAVELCTOCTB";
        // Columns, placeholders and the values bound in Relacionar follow the same order: the six
        // common ones, brand and payment form, then category, transaction and sequence.
        std::string marcas = ":e, :f, :d, :o, :g, :k";
        if (variante_.porBandeira) {
            colunas += ", CODIGOBANDEIRA, TIPOVENDA";
            marcas += ", :b, :t";
        }
        if (variante_.porSequencia) {
            colunas += ", CATEGORIA, TRANSACAO, SEQ";
            marcas += ", :c, :n, :s";
        }
        insertRelacao_ = sessao_.GetConexao().Preparar(
            fmt::format("insert into {} ({}) values ({})", variante_.relacao, colunas, marcas));
        return *insertRelacao_;
    }

    // The relation row of each entry, then the card row's flag, taken only while it is still open.
    void Relacionar(const LinhaCartaoEquals& l, const std::vector<std::pair<std::int64_t, int>>& chaves) {
        auto& con = sessao_.GetConexao();
        auto& comando = InsertRelacao();
        for (const auto& [chave, origem] : chaves) {
            // The key values come from the card row and are the same for its entries; origin and
            // entry key are what differs between the relation rows.
            std::vector<Variant> valores{Variant(l.empresa), Variant(l.estab),
                                         Variant(l.data),    Variant(l.operadora),
                                         Variant(origem),    Variant(static_cast<long long>(chave))};
            if (variante_.porBandeira)
                valores.insert(valores.end(), {Variant(l.bandeira), Variant(l.tipoVenda)});
            if (variante_.porSequencia)
                valores.insert(valores.end(), {Variant(l.categoria), Variant(l.transacao), Variant(l.seq)});
            comando.BindTodos(valores);
            comando.Executar();
        }
        const auto chave = ChaveDaLinhaEquals(variante_, l);
        // The flag in memory may be old, so the stored one is tested in the update itself. A count
        // of 0 means the row is no longer open. The error makes the caller undo the entries and
        // relation rows just written, which prevents a second set for the same card row.
        if (con.ExecuteDirect(fmt::format("update {} set CONCILIADO = 1 where {} and CONCILIADO = 0",
                                          variante_.tabela, chave.condicao),
                              chave.valores) == 0)
            throw fw::ENError("Os lançamentos desta linha já foram gerados em outra sessão.");
    }

    // These references are not owned. Session, variant, parameters, module and tables must outlive
    // this object, and Gerar declares them before it for that reason.
    fw::Sessao& sessao_;
    const VarianteConferenciaEquals& variante_;
    const TConferenciaDadosEqualsParams& params_;
    ModuloLctoConciliacaoBancaria& modulo_;
    const std::map<int, std::vector<LinhaTabelaEquals>>& tabelas_;
    std::map<std::pair<int, int>, std::vector<CfgConferenciaEquals>> cfg_;
    std::map<std::pair<int, int>, int> contas_;
    std::unique_ptr<fw::Comando> insertRelacao_;
};

// A chunk of card rows in one savepoint: their entries in one apply, then their relation rows and flags. The
// rows' entries take the bulk path of the stored balances. Should anything of the chunk fail, it is undone
// and its rows are written one by one, each in its own savepoint: each failure is reported and leaves
// nothing, the others are saved.
class LoteGeracaoEquals {
public:
    LoteGeracaoEquals(fw::Conexao& con, GeracaoLinhaEquals& geracao, ModuloLctoConciliacaoBancaria& modulo,
                      ChavesSaldosEmLote& chaves)
        : con_(con), geracao_(geracao), modulo_(modulo), chaves_(chaves) {}

    // Each row as written, in the order given, with the reason of a refused one.
    std::vector<LinhaPreparadaEquals> Gerar(std::span<const LinhaCartaoEquals* const> linhas) {
        // Reading comes first and writing second, so rows with a configuration problem are sorted
        // out without costing the others their shared save. The answer has one item for each row
        // received, refused ones included.
        auto preparadas = Preparar(linhas);
        // A database error while reading leaves no usable preparation, so each row starts again in
        // its own savepoint and prepares its entries there.
        if (!preparadas) {
            std::vector<LinhaPreparadaEquals> sozinhas;
            for (const auto* l : linhas) {
                sozinhas.push_back({.linha = l});
                GerarSozinha(sozinhas.back(), true);
            }
            return sozinhas;
        }
        // Pointers into `preparadas`, which no longer grows, so they stay valid. An error set
        // through them shows up in the returned list.
        std::vector<LinhaPreparadaEquals*> prontas;
        for (auto& p : *preparadas)
            if (!p.erro) prontas.push_back(&p);
        Reservar(prontas);
        // One row alone gains nothing from a shared save and goes straight to its own savepoint.
        // After a failed shared save the rows are written again with the entries and keys they
        // already have.
        if (prontas.size() < 2 || !GerarJuntas(prontas))
            for (auto* p : prontas)
                GerarSozinha(*p, false);
        return std::move(*preparadas);
    }

private:
    static std::string Mensagem(const LinhaCartaoEquals& l, const std::exception& e) {
        return fmt::format("Problema ao gerar lançamento {}. {}", DescricaoLinhaEquals(l),
                           MensagemErroEquals(e));
    }

    // Each row's entries, read in one savepoint of the chunk; nullopt when the database failed a read.
    std::optional<std::vector<LinhaPreparadaEquals>>
    Preparar(std::span<const LinhaCartaoEquals* const> linhas) {
        std::vector<LinhaPreparadaEquals> preparadas;
        // A database error spoils the savepoint for the rows after it, so it leaves the loop and
        // ends the shared reading. Any other exception concerns one row and is kept as that row's
        // error while the loop goes on.
        try {
            fw::Savepoint leitura(con_);
            for (const auto* l : linhas) {
                LinhaPreparadaEquals p{.linha = l};
                try {
                    p.lctos = geracao_.Preparar(*l);
                } catch (const fw::EBancoDados&) {
                    throw;
                } catch (const std::exception& e) {
                    p.erro = Mensagem(*l, e);
                }
                preparadas.push_back(std::move(p));
            }
            // Reached when no read failed in the database, even if some rows were refused for
            // their configuration.
            leitura.Confirmar();
        } catch (const fw::EBancoDados& e) {
            fw::Log::Aviso("Conferência de cartões: {} linhas geradas uma a uma: {}", linhas.size(),
                           e.TextoDriver());
            return std::nullopt;
        }
        return preparadas;
    }

    // The chunk's keys in one draw, outside its savepoint (a bulk write opened for them holds its own).
    void Reservar(const std::vector<LinhaPreparadaEquals*>& prontas) {
        // The keys still needed by the chunk, this row's included. Rows with 2, 3 and 1 entries
        // ask for 2 of 6, 3 of 4 and 1 of 1, so the first call already knows the size of the whole
        // draw.
        std::size_t restantes = 0;
        for (const auto* p : prontas)
            restantes += p->lctos.size();
        for (auto* p : prontas) {
            p->chaves = chaves_.Tomar(p->linha->empresa, p->lctos.size(), restantes);
            restantes -= p->lctos.size();
        }
    }

    bool GerarJuntas(const std::vector<LinhaPreparadaEquals*>& prontas) {
        try {
            // Declared inside the try, so on an error it is destroyed, and the database work
            // undone, before the handler clears the module. The dataset is emptied on both paths,
            // because leftovers would be saved again with the next rows.
            fw::Savepoint pontoSalvo(con_);
            geracao_.GerarJuntas({prontas.begin(), prontas.end()});
            pontoSalvo.Confirmar();
            Esvaziar();
            return true;
        } catch (const std::exception& e) {
            // Written again one by one, each failure reported by its own row; this one only goes to the log.
            Esvaziar();
            fw::Log::Aviso("Conferência de cartões: {} linhas geradas uma a uma: {}", prontas.size(),
                           e.what());
            return false;
        }
    }

    // The last resort for a row, so no standard exception leaves it: the error is written to `p`
    // and the run goes on. `preparar` is true when the shared reading failed and `lctos` is still
    // empty.
    void GerarSozinha(LinhaPreparadaEquals& p, bool preparar) {
        try {
            fw::Savepoint pontoSalvo(con_);
            if (preparar) p.lctos = geracao_.Preparar(*p.linha);
            geracao_.Gerar(*p.linha, p.lctos, p.chaves);
            pontoSalvo.Confirmar();
            Esvaziar();
        } catch (const std::exception& e) {
            // The card row's entries not written stay out of the next row's save.
            Esvaziar();
            p.erro = Mensagem(*p.linha, e);
        }
    }

    // The module keeps no entry once its rows are saved or undone: each apply then walks only its own.
    void Esvaziar() {
        // A record still being edited is cancelled first, then the pending changes are discarded
        // and the remaining records removed. After a successful save this clears memory only; the
        // stored entries stay.
        auto& ds = modulo_.Modulo().CDS();
        if (ds.EmEdicao()) ds.Cancel();
        ds.CancelUpdates();
        ds.EmptyDataSet();
    }

    fw::Conexao& con_;
    GeracaoLinhaEquals& geracao_;
    ModuloLctoConciliacaoBancaria& modulo_;
    ChavesSaldosEmLote& chaves_;
};

} // namespace

// Card rows and entries get their id from this one function, so equal text links an entry to its
// card row. The fields and their order must therefore depend on nothing but the kind. A sale's id
// starts with V and ends with the payment form; a receipt's goes on to the sequence.
std::string IdLinhaCartaoEquals(TipoMovimentoEquals tipo, const LinhaCartaoEquals& l) {
    const auto& v = VarianteEquals(tipo);
    std::string id(v.letra);
    id.reserve(64);
    fw::AcrescentarCampoChave(id, l.empresa);
    fw::AcrescentarCampoChave(id, l.estab);
    fw::AcrescentarCampoChave(id, l.data.ToISO());
    fw::AcrescentarCampoChave(id, l.operadora);
    if (v.porBandeira) {
        fw::AcrescentarCampoChave(id, l.bandeira);
        fw::AcrescentarCampoChave(id, l.tipoVenda);
    }
    if (v.porSequencia) {
        fw::AcrescentarCampoChave(id, l.categoria);
        fw::AcrescentarCampoChave(id, l.transacao);
        fw::AcrescentarCampoChave(id, l.seq);
    }
    return id;
}

ConferenciaEquals::ConferenciaEquals(fw::Sessao& sessao) : sessao_(sessao) {}

// Access to the company is checked before anything is replaced, so a refusal by exception leaves
// the earlier load as it was. The totals come last because they add up both lists.
void ConferenciaEquals::Carregar(const TConferenciaDadosEqualsParams& params) {
    fw::ExigirEmpresas(sessao_, {{params.CodigoEmpresa, params.CodigoEmpresa}});
    params_ = params;
    // Advances have no brand.
    if (params_.TipoMovimento == TipoMovimentoEquals::Antecipacao) params_.CodigoBandeira = 0;
    CarregarLinhas();
    CarregarLctos();
    CarregarTotais();
}

void ConferenciaEquals::CarregarLinhas() {
    const auto& v = VarianteEquals(params_.TipoMovimento);
    auto valores = ValoresPeriodoEquals(params_);
    // The same test decides whether the SQL has the brand placeholder, so placeholders and values
    // stay equal in number.
    if (params_.CodigoBandeira > 0) valores.emplace_back(params_.CodigoBandeira);
    linhas_.clear();
    ParaCadaLinhaEquals(sessao_.GetConexao(), SqlLinhasCartaoEquals(v, params_.CodigoBandeira > 0), valores,
                        [&](const fw::Comando& c) {
                            auto linha = LinhaDaConsultaEquals(v, c);
                            // The current account is not part of the id, so trimming it does not
                            // affect the link with the entries.
                            linha.contaCorrente = SemZerosEsquerdaEquals(linha.contaCorrente);
                            linha.id = IdLinhaCartaoEquals(params_.TipoMovimento, linha);
                            fw::ReservarLinhas(linhas_, c);
                            linhas_.push_back(std::move(linha));
                        });
}

// Starts from the relation rows, so entries of the company made elsewhere are not listed. The
// period is tested on the card row's date, not on that of the entry.
void ConferenciaEquals::CarregarLctos() {
    const auto& v = VarianteEquals(params_.TipoMovimento);
    auto valores = ValoresPeriodoEquals(params_);
    const bool porBandeira = v.porBandeira && params_.CodigoBandeira > 0;
    if (porBandeira) valores.emplace_back(params_.CodigoBandeira);
    // The establishment is read twice: position 1 is the entry's and position 9 the card row's,
    // and the id needs the latter. A filter on brand 3 also brings relation rows with brand 0.
    const auto sql = fmt::format(
        "select L.CODIGOEMPRESA, L.CODIGOESTAB, L.CHAVELCTOCTB, L.DATALCTOCTB, L.COMPLHIST, L.CONTACTBDEB, "
        "L.CONTACTBCRED, L.VALORLCTOCTB, R.ORIGEM, R.CODIGOESTAB, R.DATALCTOFIS, R.CODIGOOPERADORA{}{} "
        "from "
        "{} R join LCTOCTB L on L.CODIGOEMPRESA = R.CODIGOEMPRESA and L.CHAVELCTOCTB = R.CHAVELCTOCTB where "
        "R.CODIGOEMPRESA = :e and R.CODIGOOPERADORA = :o and R.DATALCTOFIS between :i and :f{} order by "
        "L.CHAVELCTOCTB",
        v.porBandeira ? ", R.CODIGOBANDEIRA, R.TIPOVENDA" : "",
        v.porSequencia ? ", R.CATEGORIA, R.TRANSACAO, R.SEQ" : "", v.relacao,
        porBandeira ? " and R.CODIGOBANDEIRA in (0, :b)" : "");
    lctos_.clear();
    // A card row's entries mostly come one after another: its key text is made once for them.
    const auto chaveDe = [](const LinhaCartaoEquals& l) {
        // Holds the fields that can enter the id. One used by IdLinhaCartaoEquals but missing here
        // would let two card rows share an id.
        return std::tuple(l.empresa, l.estab, l.data, l.operadora, l.bandeira, l.tipoVenda, l.categoria,
                          l.transacao, l.seq);
    };
    // Empty at the start, so the first row differs from it and builds its text.
    std::optional<decltype(chaveDe(LinhaCartaoEquals{}))> chaveAnterior;
    std::string idAnterior;
    ParaCadaLinhaEquals(sessao_.GetConexao(), sql, valores, [&](const fw::Comando& c) {
        LinhaCartaoEquals cartao;
        // Only the key fields are filled; this row exists to build the id and is not kept.
        cartao.empresa = InteiroEquals(c, 0);
        cartao.estab = InteiroEquals(c, 9);
        cartao.data = DataEquals(c, 10);
        cartao.operadora = InteiroEquals(c, 11);
        // Brand and payment form, then category, transaction and sequence, where the kind has them.
        std::size_t i = 12;
        if (v.porBandeira) {
            cartao.bandeira = InteiroEquals(c, i++);
            cartao.tipoVenda = InteiroEquals(c, i++);
        }
        if (v.porSequencia) {
            cartao.categoria = InteiroEquals(c, i++);
            cartao.transacao = InteiroEquals(c, i++);
            cartao.seq = InteiroEquals(c, i);
        }
        // Reuse is a saving, not a condition: the query is ordered by entry key, and when entries
        // of two card rows alternate the text is simply made again.
        if (const auto chave = chaveDe(cartao); chave != chaveAnterior) {
            idAnterior = IdLinhaCartaoEquals(params_.TipoMovimento, cartao);
            chaveAnterior = chave;
        }
        fw::ReservarLinhas(lctos_, c);
        lctos_.push_back({.empresa = cartao.empresa,
                          .estab = InteiroEquals(c, 1),
                          .chave = c.GetInt64(2),
                          .data = DataEquals(c, 3),
                          .historico = c.GetTexto(4),
                          .contaDeb = c.GetInt64(5),
                          .contaCred = c.GetInt64(6),
                          .valor = DecimalEquals(c, 7),
                          .origem = InteiroEquals(c, 8),
                          .id = idAnterior});
    });
}

// For receipts the stored net is added, which need not be gross less fee. For the other kinds it
// is worked out: gross 100.00 and fee 3.00 count as 97.00.
void ConferenciaEquals::CarregarTotais() {
    totaisCartao_ = {};
    for (const auto& l : linhas_) {
        totaisCartao_.bruto += l.bruto;
        totaisCartao_.taxa += l.taxa;
        totaisCartao_.liquido +=
            params_.TipoMovimento == TipoMovimentoEquals::Recebimentos ? l.liquido : l.bruto - l.taxa;
    }
    // An amount posted as two one-sided entries is one amount: each origin counts the larger of its debit and
    // credit sides, which for entries of both sides are the same.
    fw::Decimal debito[2], credito[2];
    // A net of 97.00 posted as one debit entry and one credit entry adds 97.00 to each side, and
    // the larger is 97.00, not 194.00. An origin other than 1 counts as net.
    for (const auto& l : lctos_) {
        const int origem = l.origem == 1 ? 1 : 0;
        if (l.contaDeb != 0) debito[origem] += l.valor;
        if (l.contaCred != 0) credito[origem] += l.valor;
    }
    totaisContabeis_ = {};
    totaisContabeis_.liquido = std::max(debito[0], credito[0]);
    totaisContabeis_.taxa = std::max(debito[1], credito[1]);
    // The gross is not posted by itself, so it is rebuilt from the two: 97.00 and 3.00 give
    // 100.00, comparable with the card gross.
    totaisContabeis_.bruto = totaisContabeis_.liquido + totaisContabeis_.taxa;
}

// Positions outside the list and rows already reconciled are passed over without a message. With
// nothing left, the empty result returns before a transaction is opened. A row given twice is
// refused the second time, because its flag is no longer open.
ResultadoGeracaoEquals ConferenciaEquals::Gerar(const std::vector<std::size_t>& escolhidas) {
    ResultadoGeracaoEquals resultado;
    std::vector<const LinhaCartaoEquals*> linhas;
    for (const auto i : escolhidas)
        if (i < linhas_.size() && linhas_[i].conciliado == 0) linhas.push_back(&linhas_[i]);
    if (linhas.empty()) return resultado;
    fw::ExigirEmpresas(sessao_, {{params_.CodigoEmpresa, params_.CodigoEmpresa}});
    const auto& variante = VarianteEquals(params_.TipoMovimento);
    auto& con = sessao_.GetConexao();
    // The whole run is one transaction, and failed rows are undone by their savepoints inside it.
    // An exception that escapes the chunks reaches no Confirmar, so the rows already written are
    // not committed either.
    fw::Transacao transacao(con);
    const auto tabelas = LerTabelasEquals(con, params_.CodigoEmpresa);
    ModuloLctoConciliacaoBancaria modulo(sessao_, kTagConferenciaEquals);
    GeracaoLinhaEquals geracao(sessao_, variante, params_, modulo, tabelas);
    ChavesSaldosEmLote chaves(con);
    LoteGeracaoEquals lote{con, geracao, modulo, chaves};
    // 650 rows make chunks of 300, 300 and 50. A failing row thus sends at most 300 rows to the
    // slower path of one savepoint each.
    for (std::size_t inicio = 0; inicio < linhas.size(); inicio += kLinhasPorSavepointEquals) {
        const auto fim = std::min(linhas.size(), inicio + kLinhasPorSavepointEquals);
        for (auto& p : lote.Gerar(std::span(linhas).subspan(inicio, fim - inicio))) {
            if (p.erro)
                resultado.erros.push_back(std::move(*p.erro));
            else
                ++resultado.geradas;
        }
    }
    // Closed after the last chunk and before the commit, so what it still has to write belongs to
    // the same transaction as the entries.
    chaves.Concluir();
    transacao.Confirmar();
    return resultado;
}

// Answers the number of entries deleted, which can be more than were chosen: picking the net entry
// of a card row also removes its fee entry. Positions outside the list are ignored, and an empty
// choice returns 0 without a transaction.
std::int64_t ConferenciaEquals::Excluir(const std::vector<std::size_t>& escolhidos) {
    std::vector<const LctoCartaoEquals*> lctos;
    for (const auto i : escolhidos)
        if (i < lctos_.size()) lctos.push_back(&lctos_[i]);
    if (lctos.empty()) return 0;
    fw::ExigirEmpresas(sessao_, {{params_.CodigoEmpresa, params_.CodigoEmpresa}});
    const auto& v = VarianteEquals(params_.TipoMovimento);
    auto& con = sessao_.GetConexao();
    fw::Transacao transacao(con);
    TConjuntoChavesLctoCtb chaves{con};
    // Entries whose relation row is gone are still deleted, by their own key, but no card row is
    // reopened for them.
    std::vector<TChaveLctoCtb> semRelacao;
    for (const auto* l : lctos) {
        const std::vector<Variant> chave{Variant(l->empresa), Variant(static_cast<long long>(l->chave))};
        // The card row of each entry, read from its relation row as stored now.
        const auto relacao = con.ExecuteQuery(
            fmt::format(
                "select CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, {}, {} from {} where CODIGOEMPRESA "
                "= :e and CHAVELCTOCTB = :k",
                v.porBandeira ? "CODIGOBANDEIRA, TIPOVENDA" : "0, 0",
                v.porSequencia ? "CATEGORIA, TRANSACAO, SEQ" : "0, 0, 0", v.relacao),
            chave);
        // Also the case when two entries of one card row were chosen: the first removed the
        // relation rows of both, so the second finds none and its key is added directly.
        if (relacao->IsEmpty()) {
            semRelacao.push_back({.empresa = l->empresa, .chave = l->chave});
            continue;
        }
        const auto& r = relacao->Linhas().front();
        // Rebuilds just the key of the card row. Columns the kind lacks come as 0 from the query
        // and are then left out of the condition.
        LinhaCartaoEquals cartao;
        cartao.empresa = l->empresa;
        cartao.estab = r[0].AsInt();
        cartao.data = r[1].AsData();
        cartao.operadora = r[2].AsInt();
        cartao.bandeira = InteiroEquals(r[3]);
        cartao.tipoVenda = InteiroEquals(r[4]);
        cartao.categoria = InteiroEquals(r[5]);
        cartao.transacao = InteiroEquals(r[6]);
        cartao.seq = InteiroEquals(r[7]);
        // A card row's entries were made together and go together: one left behind would be made again
        // beside itself once the row is open.
        const auto linha = ChaveDaLinhaEquals(v, cartao);
        // The keys must be collected before the next statement, because this query reads the
        // relation rows that it deletes.
        chaves.AcrescentarConsulta(
            fmt::format("select CODIGOEMPRESA, CHAVELCTOCTB from {} where {}", v.relacao, linha.condicao),
            linha.valores);
        con.ExecuteDirect(fmt::format("delete from {} where {}", v.relacao, linha.condicao), linha.valores);
        // Open again, the card row can be taken by Gerar once Carregar has read it anew.
        con.ExecuteDirect(fmt::format("update {} set CONCILIADO = 0 where {}", v.tabela, linha.condicao),
                          linha.valores);
    }
    chaves.Acrescentar(semRelacao);
    TnServicoLctoCtbExcluido excluidos{sessao_};
    TnServicoExclusaoLctoCtb servico{sessao_, excluidos};
    // The conference's own entries: no question about another module's entries.
    const auto excluidas = servico.ExcluirConjunto(chaves, {.outroModuloDoChamador = true});
    // Reached only after the entries are deleted. If that raises, the relation rows and flags
    // changed above are not committed, so no card row is left open with its entries still in the
    // journal.
    transacao.Confirmar();
    return excluidas;
}

} // namespace vorn
