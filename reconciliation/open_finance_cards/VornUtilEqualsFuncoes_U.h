#pragma once
// The rules of the card configuration registers: per company, establishment and acquirer either one row
// for all brands (0) or rows per brand, and per brand either one row for all payment forms (0) or rows per
// form, a payment form (and, for receipts, its accounting table) once. Each check reads the database; the
// registers run it again inside the saving transaction after locking the acquirer's row, so two sessions
// saving at once check in turn.

#include "framework/base/Variant.h"

#include <string>
#include <string_view>

namespace fw {
class Conexao;
class TnClientDataSet;
struct Alteracao;
} // namespace fw

namespace vorn {

// The values of a configuration row the rules read.
struct LinhaCfgEquals {
    fw::Variant empresa;
    fw::Variant estab;
    fw::Variant operadora;
    fw::Variant bandeira;
    fw::Variant pagamento;
    fw::Variant tabela;

    static LinhaCfgEquals DoDataSet(fw::TnClientDataSet& ds);
    static LinhaCfgEquals DaAlteracao(fw::TnClientDataSet& ds, const fw::Alteracao& alteracao);
};

class TVornUtilEqualsFuncoes {
public:
    static constexpr const char* kCfgVendasDet = "CFGVENDASEQUALSDET";
    static constexpr const char* kCfgRecebimentoDet = "CFGRECEBIMENTOEQUALSDET";

    // `tabela`: kCfgVendasDet or kCfgRecebimentoDet.
    TVornUtilEqualsFuncoes(fw::Conexao& con, std::string tabela);

    // The payment-form rules of a new detail row; an edit passes.
    void ValidarDado(const LinhaCfgEquals& linha, bool inserindo);

    // The brand rule of CFGVENDASEQUALS / CFGRECEBIMENTOEQUALS.
    static void ValidarBandeiraConsolidada(fw::Conexao& con, std::string_view tabela,
                                           const LinhaCfgEquals& linha, bool inserindo);
    // Holds the acquirer's row until the saving transaction ends.
    static void TravarOperadora(fw::Conexao& con, const fw::Variant& operadora);

private:
    void ValidarFormaPagamentoCadastrada(const LinhaCfgEquals& linha);
    void ValidarFormaPagamento(const LinhaCfgEquals& linha);
    bool Existe(const LinhaCfgEquals& linha, bool comPagamento, bool pagamentoZero, bool comTabela);
    bool EhRecebimento() const;

    fw::Conexao& con_;
    std::string tabela_;
};

} // namespace vorn
