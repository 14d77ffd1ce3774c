#pragma once
// The company accounting configuration (CFGEMPRESACTB) and the company's accounts as the entry screens and
// processes read them, cached per session and per company. Readers set the company and ask; every company
// read stays until LimparChaveOld / LimparEmpresa, or until a screen of another session saves the row.

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/base/Data.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class Sessao;

// Quotation type of an account (PLANOESPEC.TIPOCOTACAO); no quotation is proposed for NaoSeAplica.
enum class TTipoCotacaoConta { NaoSeAplica = 1, Compra = 2, Venda = 3 };

// The company's CFGEMPRESACTB row. Yes/no columns hold "1" / "0"; a null date is no value.
struct TCfgEmpresaCtb {
    std::optional<Data> DataInicialExerc;
    std::optional<Data> DataFinalExerc;
    std::string InformaOrigemLctoCtb;
    std::string NumeroDcto;
    std::string UtilLote;
    std::string UtilCentroCusto;
    std::optional<Data> InicioUtilCentroCusto;
    std::string UtilDiferencaLctoCtb;
    // "0" none, "1" balance and synthetic account, "2" balance, "3" synthetic account.
    std::string ExibeDescTitDebCred;
    std::optional<Data> DataInicialLctoUsu;
    std::optional<Data> DataFinalLctoUsu;
    std::string UtilListaUltimosLctoCtb;
    std::string InformaCodigoKaf;

    bool UsaLote() const { return UtilLote == "1"; }
    bool UsaCentroCusto() const { return UtilCentroCusto == "1"; }
    bool InformaOrigem() const { return InformaOrigemLctoCtb == "1"; }
    // Both ends of the user posting window are set.
    bool TemJanelaUsuario() const { return DataInicialLctoUsu && DataFinalLctoUsu; }
};

// One account of the company chart (PLANOESPEC).
struct TDadosContaCtb {
    std::int64_t ContaCtb = 0;
    std::string ClassifConta;
    std::string DescrConta;
    int TipoConta = 0;  // 1 synthetic, 2 analytic
    int NaturSaldo = 0; // 1 debit, -1 credit
    TTipoCotacaoConta TipoCotacao = TTipoCotacaoConta::NaoSeAplica;
    int TipoGrupo = -1; // 1 asset, 2 liability, 3 result; -1 when the chart's groups have no type

    // Only analytic accounts take entries.
    bool Analitica() const { return TipoConta == 2; }
};

class TnUtilCtb {
public:
    explicit TnUtilCtb(Sessao& sessao) : sessao_(sessao) {}

    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    int GetCodigoEmpresa() const { return empresa_; }

    // The configuration of the company set; none when it has no row.
    std::optional<TCfgEmpresaCtb> GetCFGEmpresaCtb() { return GetCFGEmpresaCtb(empresa_); }
    // The same for a company given, leaving the company set as it is.
    std::optional<TCfgEmpresaCtb> GetCFGEmpresaCtb(int empresa);
    // An account of the company set; none when the chart has no such account.
    std::optional<TDadosContaCtb> DadosConta(std::int64_t conta);

    // The account GetContaValida and GetNatureza answer for.
    void SetConta(std::int64_t conta) { conta_ = conta; }
    // The account exists in the company's chart and is analytic.
    bool GetContaValida();
    // 1 debit or -1 credit; 0 when the account does not exist.
    int GetNatureza();

    // The debit / credit account whose parent (title) account is shown; an empty classification is read
    // from the chart.
    void SetContaDeb(std::int64_t conta, std::string classificacao = {});
    void SetContaCred(std::int64_t conta, std::string classificacao = {});
    // The synthetic account one level above: its code (0 when none) and description.
    std::int64_t GetContaDebPai();
    std::string GetDescrDebPai();
    std::int64_t GetContaCredPai();
    std::string GetDescrCredPai();

    // Forgets every company's configuration; with preservarPlano the accounts read stay.
    void LimparChaveOld(bool preservarPlano = false);
    // Forgets one company's configuration and accounts.
    void LimparEmpresa(int empresa);

    // Tells every session that the company's CFGEMPRESACTB row changed; their next read goes to the table.
    static void NotificarAlteracao(int empresa);

private:
    struct ContaSelecionada {
        std::int64_t conta = 0;
        std::string classificacao;
    };
    struct Empresa {
        std::uint64_t versao = 0;
        std::optional<std::optional<TCfgEmpresaCtb>> cfg; // outer: read or not; inner: the row or none
        std::optional<TCfgPlanoEspec> cfgPlano;
        std::map<std::int64_t, std::optional<TDadosContaCtb>> contas;
    };

    Empresa& DaEmpresa(int empresa);
    Empresa& Atual() { return DaEmpresa(empresa_); }
    std::optional<TDadosContaCtb> ContaPai(const ContaSelecionada& conta);

    Sessao& sessao_;
    int empresa_ = 0;
    std::int64_t conta_ = 0;
    ContaSelecionada debito_;
    ContaSelecionada credito_;
    std::map<int, Empresa> empresas_;
};

// The current session's accounting configuration cache.
TnUtilCtb& ControleCTB();

} // namespace fw
