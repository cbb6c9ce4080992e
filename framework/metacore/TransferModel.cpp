/*
 * Describes the base record's one JSON member in a table built on the first call and then reused.
 */
#include "framework/metacore/TransferModel.h"

namespace Orvelt::MetaCore {

const Engine::Json::Record<TransferModel>& TransferModel::JsonRecord() {
    static const auto record = Engine::Json::Record<TransferModel>().Member("id", &TransferModel::Id);
    return record;
}

}  // namespace Orvelt::MetaCore
